// Two handheld games on one settings folder each save the preferences store at every win,
// purchase and setting. The store merges key by key under a lock (see preferences.h); this
// is the game's rule for a key both games changed since one of them last read the file.
#pragma once

#include <optional>
#include <string>

#include "engine/platform/preferences.h"

namespace frost {

// - "coinsAmount": the balance in the file plus what this game earned and minus what it
//   paid since it last read the file, so no coin either game earned is lost and no payment
//   is counted twice. It never goes below 0: when both games spent the same coins, both
//   keep what they bought. (What both games paid for the same thing, a mark earned for the
//   first time or a level opened, is not paid twice: the handheld menus decide those under
//   PreferenceStore::Update, from what the other game stored.)
// - the per-level records: the better of the two, a record one side lacks is kept: marks
//   and fruits higher, a level's cost and its coins lower (0 = opened, taken), the best
//   time lower (0 = none yet).
// - everything else (volumes, video, assists, controls choice): this game's, the last writer.
std::optional<fl::PreferenceValue> MergeStoredPreference(const std::string& key, const fl::PreferenceValue* base,
                                                         const fl::PreferenceValue* ours,
                                                         const fl::PreferenceValue* theirs);

}  // namespace frost
