#pragma once
// A set of Windows-1251 texts ordered by the case-insensitive linguistic
// comparison of the name and word lists: ICU's root collation at secondary
// strength (letter case ignored, Latin before Cyrillic, ё apart from е).
// Texts equal under that comparison are one entry; the first one added stays.
//
// Adding a text costs one hash probe on its bytes; the collation is applied
// once per distinct text when the order is asked for (O(n log n) in the
// number of distinct texts). Memory grows with the number of distinct texts,
// not with the number added.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace tolvenka {

class CollatedTextSet {
  public:
    CollatedTextSet();
    ~CollatedTextSet();
    CollatedTextSet(const CollatedTextSet&) = delete;
    CollatedTextSet& operator=(const CollatedTextSet&) = delete;

    // Adds the text; it becomes an entry unless an equal text was added
    // before it.
    void Add(std::string_view text);

    // Number of entries.
    size_t Count() const;

    // The entries in ascending order; the views live as long as the set.
    std::vector<std::string_view> Sorted() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tolvenka
