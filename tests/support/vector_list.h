// A work list for tests, recording the hooks the window would act on.
#pragma once

#include <string>
#include <vector>

#include "app/core/file_list.h"

namespace howa::test {

class VectorList : public FileList {
public:
    std::vector<std::string> paths;
    std::vector<int> duplicates;  // indexes marked as duplicates
    std::vector<std::string> widthCandidates;

    int count() const override { return static_cast<int>(paths.size()); }
    std::string at(int i) const override { return i >= 0 && i < count() ? paths[static_cast<size_t>(i)] : std::string(); }
    void append(const std::string& p) override { paths.push_back(p); }
    void RemoveListItem(int i) override { paths.erase(paths.begin() + i); }
    void markDuplicate(int i) override { duplicates.push_back(i); }
    void considerWidth(const std::string& p) override { widthCandidates.push_back(p); }
};

}  // namespace howa::test
