#pragma once
// A part of a margin study: the figures of a contiguous range of its
// samples, as the study stores them, with the study's definition, so that
// the parts computed apart (on the nodes of a cluster, one shard each) merge
// into the result of the whole study run in one process, bit for bit.
//
// The bytes of a part: a first line naming the format and its version, the
// definition as lines of words (every number by the bits of its value, so
// that nothing is rounded on the way), the range, the width of a figure,
// then the figures themselves as the study keeps them (4 bytes of a single
// or the 10 of an extended value each, in the machine's order) and a last
// line with a checksum (FNV-1a, 64 bits) of everything before it. A part
// that was cut short or changed on the way is told by its checksum.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conditions.h"
#include "designstudy.h"
#include "extended.h"
#include "montecarlo.h"
#include "sheetnumbers.h"
#include "statistics.h"
#include "tolerance.h"

namespace welkor {

// How the study takes its samples. Brute force computes each sample from
// its number alone, so any range of them can be computed anywhere.
enum class StudyMethod : std::uint8_t { BruteForce };

// Everything that changes a figure of the study or its statistics: the
// sheet's numbers, the conditions, the figure, the tolerances, σ of the
// friction, the limit, the histogram's bins, the number of samples, the
// seed and the method.
struct StudyDefinition {
    StudyMethod method = StudyMethod::BruteForce;
    SheetNumbers sheet;
    AssessmentConditions conditions;
    FigureChoice figure;
    std::vector<FieldTolerance> tolerances;
    Extended frictionSigma = 0.1L;
    std::optional<Limit> limit;
    int histogramBins = 0;
    std::size_t samples = 0;
    std::uint64_t seed = 1;
};

// The definition as the part carries it: equal texts, equal studies.
std::string studyDefinitionText(const StudyDefinition& definition);

struct StudyPart {
    StudyDefinition definition;
    SampleRange range;
    FigureColumn figures;  // range.count, from the range's first sample
};

std::string encodeStudyPart(const StudyPart& part);
// The same bytes handed to `write` in pieces as they are made, so that a
// part is written without a second copy of its figures in memory.
void encodeStudyPart(const StudyPart& part, const std::function<void(std::string_view)>& write);

enum class PartProblem : std::uint8_t {
    NotAPart,       // does not begin as a part
    OtherVersion,   // a part of a format this program does not read
    Damaged,        // its checksum does not match: cut short or changed
    NotWellFormed,  // the checksum matches, but the content does not read
};

struct PartReading {
    std::optional<StudyPart> part;
    std::optional<PartProblem> problem;
    std::string definitionText;  // as the part has it, to compare parts
};

PartReading decodeStudyPart(std::string_view bytes);

// Whether bytes that begin a file begin a part (of any version).
bool isStudyPartStart(std::string_view bytes);

// Reads a part as its bytes come, in pieces of any size, without keeping
// its figures: each is handed to `use` with its number in the part (from
// 0) as soon as its bytes are there, and the checksum is checked at the
// end. The first line that is not a part's stops it at once; whether the
// rest is damaged (its checksum) or does not read only `finish` tells, so
// the figures handed over count only once it gives the part.
class StudyPartReader {
  public:
    using FigureUse = std::function<void(std::size_t index, Extended value)>;
    explicit StudyPartReader(FigureUse use);
    ~StudyPartReader();
    StudyPartReader(const StudyPartReader&) = delete;
    StudyPartReader& operator=(const StudyPartReader&) = delete;

    // False once the part is known not to be one this program reads.
    bool take(std::string_view bytes);
    // The definition and the range, with an empty column of the part's
    // width, once the lines before the figures have come and read.
    const StudyPart* head() const;
    // The part as decodeStudyPart gives it, its figures left out.
    PartReading finish();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Why parts do not make one study together; the parts by their place in
// the list given.
enum class MergeProblemKind : std::uint8_t {
    NoParts,
    DifferentStudies,  // `part` and `other` define different studies
    Overlap,           // `part` and `other` share samples
    Missing,           // no part holds the samples of `gap`
};

struct MergeProblem {
    MergeProblemKind kind = MergeProblemKind::NoParts;
    std::size_t part = 0;
    std::size_t other = 0;
    SampleRange gap;
    // Of different studies: the first word of the definition's first line
    // in which they differ ("seed", "samples", "tolerance" ...).
    std::string differsIn;
};

struct MergeOutline {
    std::string definitionText;
    std::size_t samples = 0;  // of the whole study
    SampleRange range;
};

// The parts in the order of their ranges, or why they do not make one
// whole study: parts of one definition whose ranges cover its samples each
// once. Parts of no samples (a shard of more shards than samples) are
// allowed anywhere.
struct MergePlan {
    std::optional<MergeProblem> problem;
    std::vector<std::size_t> order;
};
MergePlan planMerge(const std::vector<MergeOutline>& parts);

}  // namespace welkor
