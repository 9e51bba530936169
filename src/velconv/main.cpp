// velconv: the program's file handling from the command line, to look into
// documents and to convert them between the formats the program knows.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "files/VelFile.h"
#include "model/NoteArray.h"
#include "resources/Strings.h"
#include "sys/Sys.h"
#include "sys/Terminal.h"
#include "velconv/Console.h"
#include "velconv/Documents.h"
#include "velconv/FindReplace.h"
#include "velconv/Json.h"
#include "velconv/Options.h"

namespace {

// Goes to standard output with status 0 when help is asked for, and to standard error after a
// usage error. Option names, limits and exit statuses are spelled out by hand, so a change to
// ParseArguments, ExitNoMatch or ExitTooLong needs the same change here.
const char UsageText[] =
    "usage: velconv info FILE [--password-stdin]\n"
    "       velconv dump FILE [--password-stdin]\n"
    "       velconv convert IN OUT [--to vel|crd|csv|txt] [--encrypt[=compatible]]\n"
    "                              [--password-stdin] [--new-password-stdin]\n"
    "       velconv find FILE PATTERN [--regex] [--case] [--word] [--password-stdin]\n"
    "       velconv replace FILE PATTERN NEWTEXT [--regex] [--case] [--word]\n"
    "                              [--password-stdin] [--dry-run]\n"
    "       velconv --help\n"
    "\n"
    "Files are read as the program opens a document: by the format their\n"
    "extension names (.vel, .asv, .crd, .csv, .txt), and when that does not\n"
    "fit, as native, Cardfile or text, whichever takes the file. CSV is read\n"
    "only from a file named .csv.\n"
    "\n"
    "  info     the format, the reading status and message, the number of notes\n"
    "           and the document's properties, one per line.\n"
    "  dump     the document as JSON on standard output:\n"
    "             {\"format\", \"status\", \"encrypted\", \"encryption\", \"docTitle\",\n"
    "              \"created\", \"saved\", \"saveCount\", \"reserved\",\n"
    "              \"notes\": [{\"title\", \"text\", \"crc\"}]}\n"
    "           \"format\" is vel, asv, crd, csv, txt, or null when no reader took\n"
    "           the file; \"status\" is the reader's status code (also 7 and 10);\n"
    "           \"encryption\" is \"strong\", \"compatible\" or null (see below);\n"
    "           times are seconds since 1970-01-01 UTC; \"crc\" is the note's\n"
    "           CRC-32 as a number. Each byte of a title or text is written as\n"
    "           the character U+0000 to U+00FF of the same number.\n"
    "  convert  reads IN and writes OUT in the format --to names, else the one\n"
    "           OUT's extension names, else native. The document title, times\n"
    "           and save count are kept as read. OUT is replaced only once it\n"
    "           is completely written; it keeps its permissions, a symbolic\n"
    "           link is written through to the file it names, and a read-only\n"
    "           OUT is not replaced (status 8). A native OUT of an encrypted\n"
    "           IN stays encrypted under the same password at the same level;\n"
    "           --encrypt encrypts a native OUT under a new password, strongly,\n"
    "           --encrypt=compatible at the level older versions read. Other\n"
    "           formats are never encrypted.\n"
    "  find     every match that Find Next selects again and again from the start\n"
    "           of the first note on through all notes, one JSON object a line:\n"
    "             {\"note\": INDEX, \"title\", \"pos\", \"match\"}\n"
    "           INDEX counts the notes in title order from 0; \"pos\" is where the\n"
    "           match begins in the note's text. Each search starts one character\n"
    "           after the previous match, so matches may overlap. Letter case is\n"
    "           ignored unless --case is given; --word finds whole words only;\n"
    "           --regex reads PATTERN as a regular expression, always searched\n"
    "           with case and without --word. A plain PATTERN has the escapes of\n"
    "           the Find dialog (\\t, \\r\\n, \\x41, ...); put -- before a PATTERN\n"
    "           that begins with a minus.\n"
    "  replace  Replace All of the Replace dialog, without questions: every match\n"
    "           from the start of the first note on through all notes becomes\n"
    "           NEWTEXT, with the escapes of the dialog and each % standing for\n"
    "           the matched text (\\% for a % sign); PATTERN and the options as\n"
    "           for find. Prints \"N replacements made\" and writes FILE back in\n"
    "           the format it was read in, replaced as convert replaces OUT, and\n"
    "           encrypted as it was. --dry-run counts and writes nothing. A file\n"
    "           read only in part (7, 10) is not written; nor is anything when a\n"
    "           replacement would make a note longer than 65000 characters.\n"
    "\n"
    "Passwords are asked on the terminal without echo, or read from standard\n"
    "input with --password-stdin (one line) and, for --encrypt,\n"
    "--new-password-stdin; with both, the first line is the password and the\n"
    "second the new password. A new password has 1 to 20 characters.\n"
    "\n"
    "Encryption levels of native files:\n"
    "  strong      AES-256 in GCM mode under a key derived from the password by\n"
    "              PBKDF2-HMAC-SHA256 (600000 iterations): notes, titles and\n"
    "              document properties are unreadable without the password, and\n"
    "              any change to the file is detected. Older versions cannot\n"
    "              read it. A wrong password and a changed file give status 9.\n"
    "              The file's size still tells roughly how much it holds.\n"
    "  compatible  the per-note cipher older versions read. It keeps out a casual\n"
    "              reader only: passwords are guessed quickly, note lengths and\n"
    "              checksums are in the clear (short notes can be recovered\n"
    "              without the password), and changes go unnoticed.\n"
    "\n"
    "Exit status: 0 on success, also when a warning was given (7: graphics\n"
    "left out, 10: document full); 64 for a usage error; otherwise the status\n"
    "of the read or write that failed: 1 cannot open, 2 newer version,\n"
    "3 damaged, 4 no known format, 5 read error, 6 write error, 8 cannot\n"
    "create, 9 password refused or not given. find and replace exit 11 when\n"
    "nothing matched and 64 for a PATTERN that is empty or does not compile;\n"
    "replace exits 12 when a note would grow too long.\n";

// Exit status when an exception gets as far as main, apart from the statuses of reading and
// writing.
constexpr int ExitSoftware = 70;

int UsageError(const std::string& error) {
  PrintError(error);
  std::fputs(UsageText, stderr);
  return ExitUsage;
}

// Takes only the lower-case names that --to accepts. The autosave name asv is not one of them,
// although FormatName can return it. On false, format is left unchanged.
bool FormatFromName(const std::string& name, TVelFormat& format) {
  if (name == "vel")
    format = TVelFormat::Native;
  else if (name == "crd")
    format = TVelFormat::Cardfile;
  else if (name == "csv")
    format = TVelFormat::Csv;
  else if (name == "txt")
    format = TVelFormat::Text;
  else
    return false;
  return true;
}

// "strong" or "compatible"; null for a file that is not encrypted.
const char* EncryptionName(const TVelFile& file) {
  // Level holds a value for unencrypted files too, so Encrypted has to be tested first.
  if (!file.Encrypted) return nullptr;
  return file.Level == TEncryptionLevel::Strong ? "strong" : "compatible";
}

// The bytes are wiped before clear(), which by itself sets the length to 0 and need not touch the
// characters. Only the string passed in is covered; a copy needs its own call.
void Forget(std::string& secret) {
  if (!secret.empty()) sys::WipeBytes(&secret[0], secret.size());
  secret.clear();
}

// Empty on success, else what is wrong with the command line.
std::string ParseArguments(int argc, char** argv, TOptions& options) {
  if (argc < 2) return "no command given";
  options.Command = argv[1];
  // Help as the first word ends the parsing, and whatever follows it is ignored.
  if (options.Command == "--help" || options.Command == "-h" || options.Command == "help") {
    options.Help = true;
    return "";
  }
  // These flags decide which options a command accepts. An option of another command, such as
  // --dry-run with find, matches no branch below and is reported as unknown.
  const bool convert = options.Command == "convert";
  const bool replace = options.Command == "replace";
  // Both take a pattern and the search options.
  const bool find = options.Command == "find" || replace;
  if (!convert && !find && options.Command != "info" && options.Command != "dump")
    return "unknown command '" + options.Command + "'";

  bool optionsEnded = false;
  for (int i = 2; i < argc; ++i) {
    const std::string word = argv[i];
    // A single minus, an empty argument and every word after -- are taken as file names or
    // patterns. The size test also comes before the look at word[0]. For example, "replace f -- -a
    // -b" gives the three entries f, -a and -b.
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      options.Files.push_back(word);
    } else if (word == "--") {
      optionsEnded = true;
    } else if (word == "--help") {
      options.Help = true;
    } else if (word == "--password-stdin") {
      options.PasswordFromStdin = true;
    } else if (convert && word == "--new-password-stdin") {
      options.NewPasswordFromStdin = true;
    } else if (find && word == "--regex") {
      options.Regex = true;
    } else if (find && word == "--case") {
      options.CaseSensitive = true;
    } else if (find && word == "--word") {
      options.WholeWords = true;
    } else if (replace && word == "--dry-run") {
      options.DryRun = true;
    } else if (convert && (word == "--encrypt" || word == "--encrypt=strong")) {
      // When --encrypt is given more than once, the last one sets the level.
      options.Encrypt = true;
      options.EncryptLevel = TEncryptionLevel::Strong;
    } else if (convert && word == "--encrypt=compatible") {
      options.Encrypt = true;
      options.EncryptLevel = TEncryptionLevel::Compatible;
    } else if (convert && (word == "--to" || word.compare(0, 5, "--to=") == 0)) {
      std::string name;
      if (word == "--to") {
        // The next word is taken as the format whatever it looks like, and ++i keeps the loop from
        // reading it again.
        if (i + 1 >= argc) return "--to needs a format (vel, crd, csv or txt)";
        name = argv[++i];
      } else {
        // For "--to=" with nothing after it the name is empty, which FormatFromName refuses.
        name = word.substr(5);
      }
      if (!FormatFromName(name, options.Format))
        return "unknown format '" + name + "' (vel, crd, csv or txt)";
      options.HasFormat = true;
    } else {
      return "unknown option '" + word + "' for " + options.Command;
    }
  }
  // Help skips the count of files, so "velconv info --help" works without a file. An unknown
  // command or option has already been reported by then.
  if (options.Help) return "";

  if (replace && options.Files.size() != 3) return "replace needs a file, a pattern and a new text";
  // The find flag is set for replace as well, so replace has to be excluded here.
  if (find && !replace && options.Files.size() != 2) return "find needs a file and a pattern";
  const std::size_t files = convert ? 2 : 1;
  if (!find && options.Files.size() != files)
    return options.Command + (convert ? " needs an input and an output file" : " needs one file");
  if (convert) {
    // The extension counts only without --to: "convert a.vel b.vel --to csv" writes CSV into
    // b.vel. The format must be settled before the --encrypt check below, which depends on it.
    if (!options.HasFormat) options.Format = FormatFromExtension(options.Files[1]);
    if (options.Encrypt && !WrittenNative(options.Format))
      return "--encrypt works only for native output; " + options.Files[1] + " is written as " +
             FormatTitle(options.Format);
    if (options.NewPasswordFromStdin && !options.Encrypt)
      return "--new-password-stdin needs --encrypt";
  }
  return "";
}

// Seconds since 1970 with the UTC date and time they stand for.
std::string TimeText(std::uint32_t seconds) {
  std::string text = std::to_string(seconds);
  // Zero is printed alone, without the date 1970-01-01.
  if (seconds == 0) return text;
  // Days to a civil date, counting in 400-year eras from 0000-03-01.
  const long days = static_cast<long>(seconds / 86400) + 719468;
  // An era of 400 years has 146097 days. For 951782400 seconds, days is 11016 + 719468 = 730484,
  // era is 4 and dayOfEra is 146096, the last day of the era.
  const long era = days / 146097;
  const long dayOfEra = days - era * 146097;
  // Leap days are taken out before dividing by 365: one per 1460 days, less the one each century
  // omits, and one for the era's last day. In the example (146096 - 100 + 4 - 1) / 365 is 399;
  // without the last term it would be 400, a year too many.
  const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Months count from March as 0 to February as 11, which puts the leap day at the end of the
  // year, and (153 * m + 2) / 5 is the day on which month m starts. Day 365 of the example gives
  // month 11, which starts on day 337, so the day is 29.
  const long monthIndex = (5 * dayOfYear + 2) / 153;
  const long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  const long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  // January and February belong to the calendar year after the March their year began in: 399 +
  // 1600 + 1 is 2000, and the example comes out as 2000-02-29.
  const long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  const unsigned secondOfDay = seconds % 86400;
  // The largest 32-bit time falls in 2106, so the year keeps four digits and the text takes 26
  // characters and the closing null.
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, " (%04ld-%02ld-%02ld %02u:%02u:%02u UTC)", year, month, day,
                secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
  return text + buffer;
}

int Info(const TOptions& options) {
  const std::string& name = options.Files[0];
  TPasswords passwords(options.PasswordFromStdin, false);
  TConsoleSink sink(passwords, name);
  TNoteArray notes;
  TVelFile file(&notes, &sink);
  const TDocumentRead read = Read(file, name);

  std::string messages;
  // The sink collects message numbers while Read runs, so this loop has to follow it. Two messages
  // are joined as "first"; "second".
  for (const unsigned id : sink.Shown) {
    if (!messages.empty()) messages += "; ";
    messages += "\"" + LoadText(id) + "\"";
  }
  if (messages.empty()) messages = "none";
  std::string format = "unknown";
  // FormatName returns null for AllFiles, and a std::string must not be built from null; Known()
  // rules that case out.
  if (read.Known())
    format = std::string(FormatName(read.Format)) + " (" + FormatTitle(read.Format) + ")";

  std::printf("File:        %s\n", name.c_str());
  std::printf("Format:      %s\n", format.c_str());
  // The line shows the reader's own status, while the command returns read.Status. A file read
  // with a warning can therefore print a nonzero number here and still exit with 0. The listing is
  // printed for a failed read too.
  std::printf("Status:      %d (%s)\n", read.ReaderStatus, StatusMeaning(read.ReaderStatus));
  std::printf("Message:     %s\n", messages.c_str());
  std::printf("Notes:       %u\n", notes.Count());
  std::printf("Encrypted:   %s\n", file.Encrypted ? "yes" : "no");
  if (file.Encrypted)
    std::printf("Encryption:  %s\n", file.Level == TEncryptionLevel::Strong
                                         ? "strong (AES-256)"
                                         : "compatible with older versions");
  // Quoting as JSON keeps a title with line breaks or control characters on one line of plain
  // ASCII.
  std::printf("Doc title:   %s\n", JsonString(file.DocTitle).c_str());
  std::printf("Created:     %s\n", TimeText(file.Created).c_str());
  std::printf("Saved:       %s\n", TimeText(file.Saved).c_str());
  std::printf("Save count:  %u\n", static_cast<unsigned>(file.SaveCount));
  std::printf("Reserved:    %u\n", static_cast<unsigned>(file.Reserved));
  return read.Status;
}

int Dump(const TOptions& options) {
  const std::string& name = options.Files[0];
  TPasswords passwords(options.PasswordFromStdin, false);
  TConsoleSink sink(passwords, name);
  TNoteArray notes;
  TVelFile file(&notes, &sink);
  const TDocumentRead read = Read(file, name);

  // The whole document is built in memory and written at the end, so an exception on the way
  // leaves no half-written JSON on standard output.
  std::string out = "{\n";
  out += "  \"format\": ";
  out += read.Known() ? JsonString(FormatName(read.Format)) : "null";
  out += ",\n  \"status\": " + std::to_string(read.ReaderStatus);
  out += ",\n  \"encrypted\": ";
  out += file.Encrypted ? "true" : "false";
  out += ",\n  \"encryption\": ";
  // Null from EncryptionName becomes the bare JSON word null, whereas the level's name is a quoted
  // string.
  out += EncryptionName(file) ? JsonString(EncryptionName(file)) : "null";
  out += ",\n  \"docTitle\": " + JsonString(file.DocTitle);
  out += ",\n  \"created\": " + std::to_string(file.Created);
  out += ",\n  \"saved\": " + std::to_string(file.Saved);
  out += ",\n  \"saveCount\": " + std::to_string(file.SaveCount);
  out += ",\n  \"reserved\": " + std::to_string(file.Reserved);
  out += ",\n  \"notes\": [";
  for (unsigned i = 0; i < notes.Count(); ++i) {
    const TVelNote& note = *notes.At(i);
    out += i == 0 ? "\n" : ",\n";
    out += "    {\"title\": " + JsonString(note.Title) + ", \"text\": " + JsonString(note.Text) +
           ", \"crc\": " + std::to_string(note.Crc()) + "}";
  }
  // With no notes the bracket closes on the same line, giving "notes": [].
  out += notes.Count() == 0 ? "]\n}\n" : "\n  ]\n}\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  return read.Status;
}

int Convert(const TOptions& options) {
  const std::string& inName = options.Files[0];
  const std::string& outName = options.Files[1];
  TPasswords passwords(options.PasswordFromStdin, options.NewPasswordFromStdin);
  TConsoleSink sink(passwords, inName);
  TNoteArray notes;
  TVelFile input(&notes, &sink);
  const TDocumentRead read = Read(input, inName);
  // Warnings pass as success here, so a document read in part is still converted. Replace is
  // stricter and also looks at ReaderStatus before it writes.
  if (read.Status != StatusOk) return read.Status;

  TVelFile output(&notes, &sink);
  // Has to come before the --encrypt branch, which overwrites the encryption copied here. Without
  // --encrypt, a native copy keeps the password and key of the input.
  KeepDocumentProperties(input, output, options.Format);
  if (!WrittenNative(options.Format)) {
    if (input.Encrypted)
      PrintError("warning: " + outName + " is written without encryption, which " +
                 FormatTitle(options.Format) + " files do not have");
  } else if (options.Encrypt) {
    std::string password;
    int status = passwords.NewPassword(password);
    output.Encrypted = true;
    output.Level = options.EncryptLevel;
    // The password and key copied from the input are dropped first, so that the output ends up
    // with only the secret its new level uses.
    Forget(output.Password);
    output.SealKey.Clear();
    // The compatible level keeps the password itself in the output, while the strong level keeps
    // only what SealKey makes of it.
    if (status == 0 && options.EncryptLevel == TEncryptionLevel::Compatible)
      output.Password = password;
    if (status == 0 && options.EncryptLevel == TEncryptionLevel::Strong &&
        !output.SealKey.SetPassword(password)) {
      PrintError("the system could not derive a key from the new password");
      status = StatusWriteError;
    }
    // Comes before the status is looked at, so that the local password is wiped after a failure as
    // well.
    Forget(password);
    // Returning before WriteReplacing leaves an existing output file untouched when no new
    // password or key could be had.
    if (status != 0) return status;
  }
  return WriteReplacing(output, outName, options.Format, sink);
}

int Run(int argc, char** argv) {
  // Set before anything is read or printed, so that Windows does not translate line ends in
  // passwords read from standard input or in the output.
  sys::SetBinaryStdio();
  TOptions options;
  const std::string error = ParseArguments(argc, argv, options);
  if (!error.empty()) return UsageError(error);
  if (options.Help) {
    std::fputs(UsageText, stdout);
    return 0;
  }
  if (options.Command == "info") return Info(options);
  if (options.Command == "dump") return Dump(options);
  if (options.Command == "find") return Find(options);
  if (options.Command == "replace") return Replace(options);
  // ParseArguments lets only five commands through, so convert is what remains. A new command
  // needs a branch here as well as its name there, or it would run as convert.
  return Convert(options);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    int status = Run(argc, argv);
    // Output is buffered, so a full disk or closed pipe may show only at the flush, while ferror
    // also catches an earlier failed write. A status that is already nonzero is kept. After
    // replace, the document may already have been written when this fails.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      PrintError("cannot write to standard output");
      if (status == 0) status = StatusWriteError;
    }
    return status;
  } catch (const std::exception& failure) {
    PrintError(std::string("unexpected failure: ") + failure.what());
  } catch (...) {
    PrintError("unexpected failure");
  }
  // Reached only after one of the handlers above, since the try block returns by itself.
  return ExitSoftware;
}
