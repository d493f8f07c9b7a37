/*
 * Reads grammar text into sentence rules and loose words, line by line. read() checks the file
 * name and loads the file, parse() sorts each line by whether it holds a tab, and splitWords()
 * cuts both kinds into words. Words keep their written case here; token() gives the lower-case
 * form separately.
 */
#include "localrecognizer/RecognitionGrammar.h"

#include <fstream>
#include <iterator>

#include "platform/storage/SafePath.h"

namespace lexoria::localrecognizer {

namespace {

// Bytes from 0x80 up count as letters, which keeps a multi-byte UTF-8 character whole inside its
// word.
bool isWordChar(unsigned char c) { return std::isalnum(c) || c == '\'' || c >= 0x80; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::vector<std::string> RecognitionGrammar::splitWords(std::string_view sentence) {
  std::vector<std::string> out;
  std::string current;
  auto flush = [&] {
    // Apostrophes only count inside a word ("I'm"), not as quotes around it.
    std::size_t b = 0, e = current.size();
    while (b < e && current[b] == '\'') ++b;
    while (e > b && current[e - 1] == '\'') --e;
    if (e > b) out.push_back(current.substr(b, e - b));
    current.clear();
  };
  for (char ch : sentence) {
    if (isWordChar(static_cast<unsigned char>(ch)))
      current += ch;
    else
      flush();
  }
  // The last word may have no separator after it to end it.
  flush();
  return out;
}

std::string RecognitionGrammar::token(std::string_view written) {
  std::string t(written);
  for (auto& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

RecognitionGrammar RecognitionGrammar::parse(std::string_view text) {
  RecognitionGrammar g;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    auto eol = text.find('\n', pos);
    std::string_view line = trim(text.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos));
    pos = eol == std::string_view::npos ? text.size() + 1 : eol + 1;
    if (line.empty() || line.front() == '#') continue;
    auto tab = line.find('\t');
    if (tab == std::string_view::npos) {
      for (auto& w : splitWords(line)) g.words.push_back(w);
      continue;
    }
    GrammarRule r{std::string(trim(line.substr(0, tab))), splitWords(line.substr(tab + 1))};
    // A tabbed line whose sentence holds no word is dropped, so a stored rule has at least one
    // word.
    if (!r.name.empty() && !r.written.empty()) g.rules.push_back(std::move(r));
  }
  return g;
}

RecognitionGrammar RecognitionGrammar::read(const std::filesystem::path& folder, std::string_view fileName) {
  if (trim(fileName).empty()) return {};
  auto safe = platform::resolveInside(folder, trim(fileName));
  if (!safe) return {};
  std::ifstream in(safe.path, std::ios::binary);
  if (!in) return {};
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return parse(text);
}

}  // namespace lexoria::localrecognizer
