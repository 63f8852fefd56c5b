#pragma once
// Statistics of a sample of figures: mean, standard deviation, quantiles,
// the share beyond a limit, a histogram. Sums run in extended precision in
// the sample's order, so the same figures give the same statistics bit for
// bit.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "extended.h"

namespace welkor {

// Figures kept as compactly as their precision allows and read back bit for
// bit: figures that the model stores in single precision (a stopping
// distance) take the 4 bytes of a single, extended ones (N/Q, λ, τ) the 10
// bytes of the extended format, not the 16 of its slot in memory. A study of
// ten million samples keeps its figures in 40 or 100 MB.
class FigureColumn {
  public:
    enum class Width : std::uint8_t { Single, Extended };

    explicit FigureColumn(Width width = Width::Extended) : width_(width) {}
    // Extended figures, as given.
    FigureColumn(std::initializer_list<Extended> values);
    FigureColumn(const std::vector<Extended>& values);  // NOLINT: a column of the same values

    // The bytes a figure takes in a column of that width.
    static std::size_t bytesPerFigure(Width width) {
        return width == Width::Single ? sizeof(float) : sizeof(Packed);
    }

    Width width() const { return width_; }
    std::size_t size() const { return width_ == Width::Single ? singles_.size() : wide_.size(); }
    bool empty() const { return size() == 0; }
    void reserve(std::size_t count);
    // Stores the figure; in a column of singles it must be one (a value of
    // the model's single precision), so that it comes back unchanged.
    void push_back(Extended value);
    Extended operator[](std::size_t index) const;
    Extended front() const { return (*this)[0]; }
    Extended back() const { return (*this)[size() - 1]; }
    // Ascending.
    void sort();
    // Leaves out the figures that are not finite, the others kept in order.
    void keepFinite();
    // `count` figures, each 0 until set; set(index, value) as push_back.
    void resize(std::size_t count);
    void set(std::size_t index, Extended value);

    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Extended;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Extended;

        const_iterator() = default;
        const_iterator(const FigureColumn* column, std::size_t index)
            : column_(column), index_(index) {}
        Extended operator*() const { return (*column_)[index_]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }
        difference_type operator-(const const_iterator& other) const {
            return static_cast<difference_type>(index_) -
                   static_cast<difference_type>(other.index_);
        }

      private:
        const FigureColumn* column_ = nullptr;
        std::size_t index_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

  private:
    // The 10 bytes of an extended value: sign, exponent and the 64 bits of
    // its significand.
    struct Packed {
        std::array<unsigned char, 10> bytes;
    };
    static_assert(sizeof(Packed) == 10);

    Width width_;
    std::vector<float> singles_;
    std::vector<Packed> wide_;
};

Extended meanOf(const FigureColumn& values);
// The sample standard deviation (the n - 1 form) around `mean`; 0 for
// fewer than two values.
Extended standardDeviationOf(const FigureColumn& values, Extended mean);

// The p-quantile (0 <= p <= 1) of values sorted ascending, by linear
// interpolation between order statistics (Hyndman and Fan's definition 7,
// the default of R and NumPy and the spreadsheets' PERCENTILE.INC): with
// h = (n - 1) p, x[floor h] + (h - floor h) (x[floor h + 1] - x[floor h]),
// counting from 0. The median of an even count is the mean of the middle
// two. Next to an infinite value (−∞ first, +∞ last) the quantile is that
// infinity wherever the interpolation would reach into it.
Extended quantileOf(const FigureColumn& sorted, Extended p);

// The p-quantile as quantileOf defines it, of `count` values whose order
// statistics (from 0, ascending) `at` gives: quantileOf reads a sorted
// column, a study too large for memory the few order statistics it needs.
Extended quantileOfOrdered(std::size_t count, Extended p,
                           const std::function<Extended(std::size_t)>& at);

// The order statistics a quantile reads: floor(h) and the one after it,
// where there is one.
std::vector<std::size_t> quantileRanks(std::size_t count, Extended p);

// Figures read again in their order as often as needed: the scan calls its
// argument with each figure.
using FigureScan = std::function<void(const std::function<void(Extended)>&)>;

// The order statistics at `ranks` (from 0, each below `count`) of the
// `count` figures of the scan, exactly, keeping no more than `mostKept` of
// them in memory at once: each pass over the figures counts them into
// equal cells between the smallest and the largest still in question and
// keeps only the cell that holds the rank, until its figures are few enough
// to keep or all equal. −∞ and +∞ are counted apart.
std::vector<Extended> orderStatisticsOf(const FigureScan& scan, std::size_t count,
                                        const std::vector<std::size_t>& ranks,
                                        std::size_t mostKept);

enum class LimitSide : std::uint8_t {
    Above,  // beyond the limit: a figure above it (a distance, τ)
    Below,  // a figure below it (λ, N/Q)
};

struct Limit {
    Extended value = 0;
    LimitSide side = LimitSide::Above;
};

// How many values lie beyond the limit (strictly).
std::size_t countBeyond(const FigureColumn& values, const Limit& limit);

// Equal bins from the smallest value to the largest; bin i holds the values
// from low + i width up to (not including) the next bin's start, the last
// bin also the largest value. All values equal: one bin of width 0.
struct Histogram {
    Extended low = 0;
    Extended binWidth = 0;
    std::vector<std::size_t> counts;

    Extended binLow(std::size_t bin) const { return low + binWidth * static_cast<Extended>(bin); }
    Extended binHigh(std::size_t bin) const { return binLow(bin + 1); }
};

// The square root of the count of values, rounded up, at most 50: enough
// bins to show the shape of 10 000 samples without gaps between them.
int defaultBinCount(std::size_t values);

// Of values sorted ascending; `bins` at least 1. Empty for no values.
Histogram histogramOf(const FigureColumn& sorted, int bins);

}  // namespace welkor
