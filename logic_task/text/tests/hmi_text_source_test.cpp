// The compiled table against its source: every text id of logic_task/text/texts,
// in every language, reads back as the source words it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "hmi_text.h"

namespace {

namespace fs = std::filesystem;

std::u32string utf8(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s.at(i + k)) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

// The body of a quoted text with its escapes \" \\ \u{hex} resolved.
std::u32string unquote(const std::string& v) {
  std::string body = v.substr(1, v.size() - 2);
  std::u32string out;
  std::string run;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '\\') {
      run.push_back(body[i]);
      continue;
    }
    out += utf8(run);
    run.clear();
    if (body[i + 1] == 'u') {
      const std::size_t close = body.find('}', i);
      out.push_back(static_cast<char32_t>(std::stoul(body.substr(i + 3, close - i - 3), nullptr, 16)));
      i = close;
    } else {
      out.push_back(static_cast<char32_t>(body[++i]));
    }
  }
  return out + utf8(run);
}

struct Source {
  std::vector<std::string> tags;                                     // by language index
  std::map<std::uint32_t, std::map<std::string, std::u32string>> texts;  // id -> tag -> text
  // tag -> en text -> the language's wording (the en text itself where it is the same)
  std::map<std::string, std::map<std::u32string, std::u32string>> books;
  std::map<std::uint32_t, std::string> same;  // id -> " tag tag ... " marked as the en text, or " all "
};

Source read_source(const fs::path& dir) {
  Source src;
  std::ifstream langs(dir / "languages.txt");
  for (std::string line; std::getline(langs, line);) {
    line = line.substr(0, line.find('#'));
    std::istringstream in(line);
    int index;
    std::string tag;
    if (in >> index >> tag) src.tags.push_back(tag);
  }
  std::vector<fs::path> files;
  for (const auto& f : fs::directory_iterator(dir)) {
    const std::string name = f.path().filename().string();
    if (name.size() > 4 && name[0] >= '0' && name[0] <= '9' && name.ends_with(".txt")) files.push_back(f.path());
  }
  const std::regex header(R"(\[(\d+)\])");
  const std::regex text(R"(([A-Za-z0-9-]+): (".*"))");
  for (const auto& f : files) {
    std::ifstream in(f);
    std::uint32_t id = 0;
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      if (std::regex_match(line, m, header))
        id = static_cast<std::uint32_t>(std::stoul(m[1]));
      else if (std::regex_match(line, m, text))
        src.texts[id][m[1]] = unquote(m[2]);
      else if (line.starts_with("same: "))
        src.same[id] = " " + line.substr(6) + " ";
    }
  }
  const std::regex phrase(R"(\s*("(?:[^"\\]|\\.)*")\s*=\s*("(?:[^"\\]|\\.)*"|same)\s*)");
  for (const std::string& tag : src.tags) {
    std::ifstream in(dir / "words" / (tag + ".txt"));
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      if (!std::regex_match(line, m, phrase)) continue;
      const std::u32string en = unquote(m[1]);
      src.books[tag][en] = m[2] == "same" ? en : unquote(m[2]);
    }
  }
  return src;
}

}  // namespace

TEST(CompiledTableSource, EveryTextInEveryLanguage) {
  const char* root = std::getenv("HMI_SOURCE_DIR");
  ASSERT_NE(root, nullptr) << "HMI_SOURCE_DIR names the source tree";
  const Source src = read_source(fs::path(root) / "logic_task" / "text" / "texts");
  ASSERT_EQ(src.tags.size(), HMI_TEXT_LANGUAGE_COUNT);
  ASSERT_GT(src.texts.size(), 1000u);

  std::uint32_t buf[255];
  for (std::uint8_t lang = 0; lang < HMI_TEXT_LANGUAGE_COUNT; ++lang) {
    ASSERT_TRUE(HmiTextSetLanguage(lang));
    for (const auto& [id, by_tag] : src.texts) {
      const auto own = by_tag.find(id < HMI_TEXT_FIRST_MULTI ? src.tags[0] : src.tags[lang]);
      std::u32string want = own != by_tag.end() ? own->second : by_tag.at(src.tags[0]);
      const std::string marked = src.same.contains(id) ? src.same.at(id) : "";
      const bool same = marked == " all " || marked.find(" " + src.tags[lang] + " ") != std::string::npos;
      if (own == by_tag.end() && !same && id >= HMI_TEXT_FIRST_MULTI && src.books.contains(src.tags[lang])) {
        const auto& book = src.books.at(src.tags[lang]);
        const auto worded = book.find(want);
        if (worded != book.end()) want = worded->second;
      }
      ASSERT_EQ(HmiTextGet(id, buf, 255), HMI_TEXT_COMPLETE) << "text id " << id;
      EXPECT_EQ(std::u32string(reinterpret_cast<const char32_t*>(buf)), want)
          << "text id " << id << ", language " << src.tags[lang];
    }
  }
  HmiTextResetLanguage();
}
