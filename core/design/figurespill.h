#pragma once
// The figures of a study too large to keep in memory: written to a
// temporary file as they come (the same 4 or 10 bytes a figure as in
// memory) and read back in their order as often as the statistics need,
// in a buffer of fixed size. The file has no name (it is unlinked at once)
// and goes with the object.

#include <cstddef>
#include <cstdio>
#include <functional>
#include <vector>

#include "extended.h"
#include "samplerange.h"
#include "statistics.h"

namespace welkor {

class FigureSpill {
  public:
    // In the folder TMPDIR names, else /tmp. Throws a WelkorError when no
    // file can be made there.
    explicit FigureSpill(FigureColumn::Width width);
    ~FigureSpill();
    FigureSpill(const FigureSpill&) = delete;
    FigureSpill& operator=(const FigureSpill&) = delete;

    // Throws a WelkorError when the disk does not take it.
    void push_back(Extended value);
    std::size_t size() const { return count_; }
    // Calls `use` with each figure in their order.
    void forEach(const std::function<void(Extended)>& use);
    // Calls `use` with the figures of each range of their numbers (from 0)
    // in turn: figures that were written in another order than they are
    // read (the parts of a study, in the order given).
    void forEachOf(const std::vector<SampleRange>& ranges,
                   const std::function<void(Extended)>& use);

  private:
    void flush();

    FigureColumn::Width width_;
    std::FILE* file_ = nullptr;
    std::vector<unsigned char> buffer_;
    std::size_t count_ = 0;
};

}  // namespace welkor
