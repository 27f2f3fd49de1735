#include "game/progress/preference_merge.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "game/progress/preference_keys.h"

namespace frost {
namespace {

enum class RECORD { NONE, HIGHER, LOWER, LOWER_POSITIVE };

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() > end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Which kind of per-level record a key is, by its suffix (the keys of LevelKeys).
RECORD RecordKind(const std::string& key) {
    if (EndsWith(key, "NoDamadge") || EndsWith(key, "FruitsCollected")) return RECORD::HIGHER;
    if (EndsWith(key, "SecondsSpend")) return RECORD::LOWER_POSITIVE;
    if (EndsWith(key, "Cost")) return RECORD::LOWER;
    size_t digits = key.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(key[digits - 1]))) --digits;
    if (digits < key.size() && key.size() - digits <= 9 && EndsWith(key.substr(0, digits), "Coin")) return RECORD::LOWER;
    return RECORD::NONE;
}

const int* IntOf(const fl::PreferenceValue* v) { return v ? std::get_if<int>(v) : nullptr; }

std::optional<fl::PreferenceValue> Keep(const fl::PreferenceValue* v) {
    return v ? std::optional<fl::PreferenceValue>(*v) : std::nullopt;
}

}  // namespace

std::optional<fl::PreferenceValue> MergeStoredPreference(const std::string& key, const fl::PreferenceValue* base,
                                                         const fl::PreferenceValue* ours,
                                                         const fl::PreferenceValue* theirs) {
    const int* o = IntOf(ours);
    const int* t = IntOf(theirs);
    if (key == PrefKeys::coinsAmount) {
        if (ours && !o) return Keep(ours);  // not a balance of ours: the last writer
        const int* b = IntOf(base);
        long long merged = static_cast<long long>(t ? *t : 0) + (o ? *o : 0) - (b ? *b : 0);
        merged = std::clamp<long long>(merged, 0, std::numeric_limits<int>::max());
        return fl::PreferenceValue(static_cast<int>(merged));
    }
    const RECORD kind = RecordKind(key);
    if (kind == RECORD::NONE || (ours && !o) || (theirs && !t)) return Keep(ours);
    if (!o) return Keep(theirs);  // a record is never lost to the other game's lack of it
    if (!t) return Keep(ours);
    switch (kind) {
        case RECORD::HIGHER:
            return fl::PreferenceValue(std::max(*o, *t));
        case RECORD::LOWER:
            return fl::PreferenceValue(std::min(*o, *t));
        case RECORD::LOWER_POSITIVE:
            if (*o <= 0) return Keep(theirs);
            if (*t <= 0) return Keep(ours);
            return fl::PreferenceValue(std::min(*o, *t));
        case RECORD::NONE:
            break;
    }
    return Keep(ours);
}

// Every store of the game merges by this rule; set as the library loads, before any save.
[[maybe_unused]] static const bool kMergeRuleSet = (fl::PreferenceStore::SetMergeRule(&MergeStoredPreference), true);

}  // namespace frost
