/*
 * Copies the editor settings into a plain record that a dialog can edit and back again with range
 * checks, and moves chosen fonts between owning pointers so that a choice waits apart from the
 * font in use.
 */
#include "config/EditSetup.h"

#include <utility>

TEditSetupDlgXfer EditSetupFrom(const TEditorConfig& config) {
  TEditSetupDlgXfer record;
  record.Autosave = config.Autosave;
  record.SavePeriod = config.SavePeriod;
  record.MakeBackups = config.MakeBackups;
  record.ListSize = config.ListSize;
  record.TabSize = config.EditTabSize;
  record.SplitVertical = config.SplitVertical;
  record.ShowToolbar = config.ShowToolbar;
  record.ShowStatusbar = config.ShowStatusbar;
  record.ShowTooltips = config.ShowTooltips;
  return record;
}

void ApplyEditSetup(const TEditSetupDlgXfer& record, TEditorConfig& config) {
  config.Autosave = record.Autosave;
  // Each number is tested by itself, before it is narrowed to 32 bits: a period of 45 is skipped
  // while a list size of 50 in the same record is still taken.
  if (record.SavePeriod >= MinSavePeriod && record.SavePeriod <= MaxSavePeriod)
    config.SavePeriod = static_cast<std::int32_t>(record.SavePeriod);
  config.MakeBackups = record.MakeBackups;
  if (record.ListSize >= MinListSize && record.ListSize <= MaxListSize)
    config.ListSize = static_cast<std::int32_t>(record.ListSize);
  if (record.TabSize >= MinEditTabSize && record.TabSize <= MaxEditTabSize)
    config.EditTabSize = record.TabSize;
  config.SplitVertical = record.SplitVertical;
  config.ShowToolbar = record.ShowToolbar;
  config.ShowStatusbar = record.ShowStatusbar;
  config.ShowTooltips = record.ShowTooltips;
}

void SetPendingFont(std::unique_ptr<UFont>& pending, std::unique_ptr<UFont> chosen) {
  // A null choice keeps the font already pending.
  if (chosen) pending = std::move(chosen);
}

void DropPendingFonts(TEditorConfig& config) {
  config.PendingTitleFont.reset();
  config.PendingTextFont.reset();
}

bool AdoptPendingFont(std::unique_ptr<UFont>& pending, std::unique_ptr<UFont>& configured) {
  if (!pending) return false;
  // The move empties the slot and destroys the font configured before, so a second call returns
  // false and changes nothing.
  configured = std::move(pending);
  return true;
}
