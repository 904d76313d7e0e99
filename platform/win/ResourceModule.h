#pragma once
// The resources of a module (a program or one of our libraries): blocks of
// bytes by type and name. Windows kept them inside the executable; here a
// module registers the blocks it embeds when it starts, and readers look
// them up by the same type and name.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvn {

// Resource types, with the Windows numbers.
constexpr int RT_RCDATA = 10;

class ResourceModule {
 public:
  // Adds or replaces a resource. A name is a text (compared without regard
  // to ASCII case) or "#<number>" for a numeric id (see ResourceIdName).
  void Add(int type, std::string_view name, std::vector<unsigned char> bytes);
  // The resource's bytes, or null when there is none.
  const std::vector<unsigned char>* Find(int type, std::string_view name) const;

 private:
  std::map<std::pair<int, std::string>, std::vector<unsigned char>> resources_;
};

// The name of a numeric resource id: "#" and the number.
std::string ResourceIdName(int id);

}  // namespace kvn
