// The synthesised sounds kept between runs, so a start reads them back instead of rendering
// the bank again: one file per bank in the cache folder (DataFolder::CachePath), named by a
// key made of the bank's content, the sample rate and the synthesiser's version. A file
// that is damaged, cut short or made for other sounds is not used; the sounds are rendered
// and the file written again (temp file, then rename).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fl {

class SoundCache {
public:
    using Buffer = std::vector<float>;
    using Clips = std::vector<std::shared_ptr<const Buffer>>;  // the variants of one sound

    // The key of a bank's sounds: `bankText` is its JSON content.
    static uint64_t Key(const std::string& bankText, int sampleRate);
    // The cache file of that key in the cache folder in use.
    static std::string FileFor(uint64_t key);

    // Fills `sounds` from `file` when it holds sounds of `key` with exactly the sample counts
    // of `lengths` ([sound][variant]) and is whole; false (and `sounds` untouched) otherwise.
    static bool Read(const std::string& file, uint64_t key, const std::vector<std::vector<size_t>>& lengths,
                     std::vector<Clips>& sounds);
    // Writes `sounds` as the file of `key` (making the folder); false with `error` filled.
    static bool Write(const std::string& file, uint64_t key, const std::vector<Clips>& sounds, std::string* error);
};

}  // namespace fl
