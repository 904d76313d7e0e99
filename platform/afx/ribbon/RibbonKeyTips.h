#pragma once
// Key tips made from texts: the ribbon's resource names no letters, so each
// element gets the first letter of its text that no other element took
// (the first letters of its words first, then its other letters), and
// elements left over get two letters whose first is taken by no one-letter
// tip, so that every tip can be typed without waiting. Tips are upper case.
#include <QString>

#include <set>
#include <string>
#include <vector>

namespace afx {

// One tip per text, in the same order; reserved tips (the quick-access
// digits, "F" of the application button) are given to none.
std::vector<std::string> MakeKeyTips(const std::vector<QString>& texts, const std::set<std::string>& reserved = {});

}  // namespace afx
