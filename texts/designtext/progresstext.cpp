/*
 * Builds the Polish words of work in progress. groupedNumber spaces out the thousands of the live
 * count, and remainingTimeText rounds the time estimate up. progressText joins them with the
 * genitive word that piecesWord picks from the total. The two interrupted texts use plain
 * std::to_string counts without grouping.
 */
#include "progresstext.h"

namespace welkor {

namespace {

// After "z": the genitive, singular for one piece, plural otherwise.
const char* piecesWord(std::size_t total, WorkPieces pieces) {
    switch (pieces) {
        case WorkPieces::Samples:
            // The word follows "z <total>", so it is chosen by the total and not by done: a total
            // of 1 gives "próbki", a total of 5 gives "próbek".
            return total == 1 ? "próbki" : "próbek";
        case WorkPieces::Vehicles:
            return total == 1 ? "pojazdu" : "pojazdów";
    }
    return "";
}

}  // namespace

std::string groupedNumber(std::size_t number) {
    const std::string digits = std::to_string(number);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes before each digit that starts a group of three counted from the right: for
        // 1234567 (seven digits) it goes in at i=1 and i=4, giving "1 234 567". The i > 0 test
        // keeps a space off the front of 123456.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += ' ';
        }
        grouped += digits[i];
    }
    return grouped;
}

std::string remainingTimeText(long long remainingMs) {
    if (remainingMs <= 0) {
        return "mniej niż 1 s";
    }
    // Rounds up to whole seconds: 1001 ms gives 2 s, and 59001 ms gives 60 s, which falls into the
    // minutes branch.
    const long long seconds = (remainingMs + 999) / 1000;
    if (seconds < 60) {
        return "ok. " + std::to_string(seconds) + " s";
    }
    if (seconds < 3600) {
        const long long s = seconds % 60;
        return "ok. " + std::to_string(seconds / 60) + " min" +
               (s != 0 ? " " + std::to_string(s) + " s" : std::string());
    }
    // From an hour on, the time is rounded up again to whole minutes: 3601 s gives 61 min, shown
    // as "ok. 1 h 1 min".
    const long long minutes = (seconds + 59) / 60;
    const long long m = minutes % 60;
    return "ok. " + std::to_string(minutes / 60) + " h" +
           (m != 0 ? " " + std::to_string(m) + " min" : std::string());
}

std::string progressText(std::size_t done, std::size_t total, WorkPieces pieces,
                         std::optional<long long> remainingMs) {
    std::string text =
        groupedNumber(done) + " z " + groupedNumber(total) + " " + piecesWord(total, pieces);
    // Once done reaches total, no time is added, so a finished count shows no time left.
    if (remainingMs && done < total) {
        text += ", zostało " + remainingTimeText(*remainingMs);
    }
    return text;
}

std::string interruptedText(std::size_t done, std::size_t total, WorkPieces pieces) {
    return "przerwano po " + std::to_string(done) + " z " + std::to_string(total) + " " +
           piecesWord(total, pieces);
}

std::string subsetInterruptedText(std::size_t level, std::size_t done, std::size_t total) {
    return "przerwano na poziomie " + std::to_string(level) + " po " + std::to_string(done) +
           " z " + std::to_string(total) + " " + piecesWord(total, WorkPieces::Samples);
}

}  // namespace welkor
