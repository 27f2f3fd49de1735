/*
 * Splits text into lines of words separated by whitespace, skipping blank and # lines but still
 * counting them, so Fail names the right line; two free functions turn words into floats and back.
 */
#include "engine/core/word_lines.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/registry.h"

namespace fl {

WordLines::WordLines(const std::string& text, std::string source) : text_(text), source_(std::move(source)) {}

bool WordLines::Next() {
    while (at_ < text_.size()) {
        size_t end = text_.find('\n', at_);
        if (end == std::string::npos) end = text_.size();
        line_.assign(text_, at_, end - at_);
        // Without a final newline this ends one past the size, which stops the loop.
        at_ = end + 1;
        ++lineNo_;
        if (!line_.empty() && line_.back() == '\r') line_.pop_back();
        words_.clear();
        size_t i = 0;
        while (i < line_.size()) {
            while (i < line_.size() && std::isspace(static_cast<unsigned char>(line_[i]))) ++i;
            size_t start = i;
            while (i < line_.size() && !std::isspace(static_cast<unsigned char>(line_[i]))) ++i;
            if (i > start) words_.emplace_back(line_, start, i - start);
        }
        if (words_.empty() || words_[0][0] == '#') continue;
        return true;
    }
    return false;
}

void WordLines::Fail(const std::string& why) const {
    throw LoadError(source_ + ":" + std::to_string(lineNo_) + ": " + why);
}

bool ParseFiniteFloat(const std::string& word, float& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtof(word.c_str(), &end);
    // The end pointer refuses "1.5x", errno "1e99" and isfinite "inf"; out is overwritten even
    // then.
    return errno == 0 && end == word.c_str() + word.size() && std::isfinite(out);
}

std::string FloatText(float v) {
    char buf[32];
    // Nine digits bring a finite float back unchanged: 0.1f is written 0.100000001.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

}  // namespace fl
