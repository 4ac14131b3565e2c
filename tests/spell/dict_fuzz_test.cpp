// The fuzzing entry points of the dictionary readers, run over the files of
// the build, over those files cut and damaged, and over random bytes.  Each
// aborts when its readers disagree; the sanitizer build catches any read
// outside a buffer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "spell/dict_format.h"
#include "spell/dict_fuzz.h"

namespace brimol::test {
namespace {

std::vector<uint8_t> readBuildFile(const char* name) {
  std::ifstream f(std::filesystem::path(BRIMOL_TEST_DATA_DIR) / name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  std::string b = s.str();
  return {b.begin(), b.end()};
}

TEST(DictionaryFuzzEntries, RunOverGoodCutAndDamagedFiles) {
  std::vector<uint8_t> main = readBuildFile("brimain.dic");
  std::vector<uint8_t> ram = readBuildFile("briram.dic");
  ASSERT_GT(main.size(), static_cast<std::size_t>(dict::kIndexBytes));
  ASSERT_FALSE(ram.empty());
  std::mt19937 rnd(42);
  std::vector<std::vector<uint8_t>> mains = {main};
  for (std::size_t cut : {std::size_t{0}, std::size_t{8}, std::size_t{10191}, std::size_t{10192}, main.size() / 2,
                          main.size() - 1})
    mains.emplace_back(main.begin(), main.begin() + static_cast<std::ptrdiff_t>(cut));
  for (int round = 0; round < 40; ++round) {
    std::vector<uint8_t> m = main;
    // Damage some index entries (offsets, lengths, counts) and block bytes.
    for (int k = 0; k < 20; ++k) m[rnd() % m.size()] = static_cast<uint8_t>(rnd());
    for (int k = 0; k < 10; ++k) m[rnd() % dict::kIndexBytes] = static_cast<uint8_t>(rnd());
    mains.push_back(std::move(m));
  }
  for (const auto& m : mains) EXPECT_EQ(dict::fuzzMainDictionary(m.data(), m.size()), 0);

  std::vector<std::vector<uint8_t>> lists = {ram, {}, std::vector<uint8_t>(40000, ' ')};
  for (int round = 0; round < 40; ++round) {
    std::vector<uint8_t> l(rnd() % 200);
    for (uint8_t& c : l) c = static_cast<uint8_t>("  ABE'\r\n"[rnd() % 8]);
    lists.push_back(std::move(l));
  }
  for (const auto& l : lists) EXPECT_EQ(dict::fuzzWordListDictionary(l.data(), l.size()), 0);
}

}  // namespace
}  // namespace brimol::test
