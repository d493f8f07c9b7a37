#pragma once
// A grammar file of the local recognizer. Lesson grammars list a question's expected utterances,
// one rule per line ("<rule name><TAB><sentence>"); the common grammar lists words, one per
// line, that make the garbage path an unexpected answer is recognised on. "#" starts a comment.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lexoria::localrecognizer {

struct GrammarRule {
  std::string name;
  std::vector<std::string> written;  // the sentence's words as they are shown, punctuation cut off
};

class RecognitionGrammar {
public:
  std::vector<GrammarRule> rules;
  std::vector<std::string> words;

  // Reads `fileName` inside `folder`; an empty name, a name the path check refuses or a missing
  // file reads as an empty grammar.
  static RecognitionGrammar read(const std::filesystem::path& folder, std::string_view fileName);
  static RecognitionGrammar parse(std::string_view text);

  // A sentence's words: split at blanks and hyphens, punctuation around each word removed.
  static std::vector<std::string> splitWords(std::string_view sentence);
  // The dictionary's spelling of a word: lower case.
  static std::string token(std::string_view written);
};

}  // namespace lexoria::localrecognizer
