/*
 * Ties four formats to their reader and writer functions in one static table, built on the first
 * call and returned by reference.
 */
#include "exchange/DocumentFormats.h"

#include "exchange/Cardfile.h"
#include "exchange/Csv.h"
#include "exchange/TextFormat.h"
#include "files/NativeFormat.h"

const TFormatTable& DocumentFormats() {
  static const TFormatTable formats{
      {TVelFormat::Native, ReadNotes, WriteNotes, true},
      {TVelFormat::Cardfile, ReadCards, WriteCards, true},
      {TVelFormat::Csv, ReadCsv, WriteCsv, false},
      {TVelFormat::Text, ReadText, WriteText, true},
  };
  return formats;
}
