/*
 * Stores byte blocks in a map keyed by type and upper-cased name, so Add and Find agree whatever
 * the ASCII case.
 */
#include "platform/win/ResourceModule.h"

namespace kvn {

namespace {

std::string Key(std::string_view name) {
  std::string key(name);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

}  // namespace

void ResourceModule::Add(int type, std::string_view name, std::vector<unsigned char> bytes) {
  resources_[{type, Key(name)}] = std::move(bytes);
}

// The pointer stays valid while other resources are added; adding the same key again changes the
// bytes behind it.
const std::vector<unsigned char>* ResourceModule::Find(int type, std::string_view name) const {
  auto it = resources_.find({type, Key(name)});
  return it == resources_.end() ? nullptr : &it->second;
}

std::string ResourceIdName(int id) { return "#" + std::to_string(id); }

}  // namespace kvn
