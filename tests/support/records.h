// Helpers shared by the record file tests (ship tracks, storms, daily positions).
#pragma once

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The bytes of tests/fixtures/<topic>/<name>; empty when it is missing.
inline std::string FixtureText(const std::string& topic, const std::string& name) {
  std::ifstream in(std::string(WT_FIXTURES) + "/" + topic + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file name's random number: counts the draws and hands out the numbers
// given, then the last one again.
struct Draws {
  std::vector<int> numbers;
  size_t used = 0;
  int operator()() {
    int n = numbers[std::min(used, numbers.size() - 1)];
    ++used;
    return n;
  }
};
