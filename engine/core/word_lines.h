#pragma once
// WordLines: the reader under our line-based text formats (input replays, ghost tracks).
// One record a line, its words split on blanks; blank lines and lines starting with '#' are
// skipped and a Windows line end is accepted. Errors name the source and the line:
// "SOURCE:LINE: why".
#include <string>
#include <vector>

namespace fl {

class WordLines {
public:
    WordLines(const std::string& text, std::string source);

    // Moves to the next record; false when the text is used up.
    bool Next();
    const std::vector<std::string>& Words() const { return words_; }
    const std::string& Line() const { return line_; }  // the whole record, line end removed
    int LineNumber() const { return lineNo_; }

    // Throws a LoadError naming the source and the current line.
    [[noreturn]] void Fail(const std::string& why) const;

private:
    std::string text_;
    std::string source_;
    size_t at_ = 0;
    int lineNo_ = 0;
    std::string line_;
    std::vector<std::string> words_;
};

// A whole word that is a finite float ("nan", "inf" and trailing characters refused).
bool ParseFiniteFloat(const std::string& word, float& out);
// A float written so that ParseFiniteFloat reads back the same value ("%.9g").
std::string FloatText(float v);

}  // namespace fl
