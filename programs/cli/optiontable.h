#pragma once
// welkor-cli's commands and options, declared in one table each: for every
// option its name, the commands that take it, what it means, the kind of
// value it takes and how that value goes into the call. The parser, the
// help and the bash completion are all made from these tables.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "options.h"

namespace welkor::cli {

// The commands, by Command.
struct CommandRow {
    Command command;
    const char* name;     // as typed: "test"
    const char* meaning;  // for --help
};
const std::vector<CommandRow>& commandTable();

// A set of commands, one bit each.
using Commands = unsigned;
constexpr Commands commandBit(Command command) {
    return 1u << static_cast<unsigned>(command);
}
inline constexpr Commands kEveryCommand = ~0u;

// What an option's value is, for the completion: none (a switch), free
// text, a file, one of a few words, or a text that starts with one of a
// few words ("mass=", "distance@"), completed without a space after it.
enum class ValueKind { None, Text, File, Word, Leading };

struct OptionRow {
    QString name;       // without the dashes: "speed"
    QString valueName;  // as --help names the value: "text"; empty for a switch
    ValueKind kind = ValueKind::Text;
    QStringList words;  // the words a Word option takes, or a Leading one starts with
    Commands commands = kEveryCommand;
    bool repeatable = false;  // may be given several times
    QString meaning;          // for --help
    // Converts the option's values (one per time it was given, in order)
    // into the call; throws UsageError for a value it cannot take.
    std::function<void(const QStringList& values, Invocation& call)> apply;
    // Where the words differ from one command to another (--format): those
    // the command takes, its default first; `words` holds them all.
    std::function<QStringList(Command)> wordsOf = {};
};

// Every option in the order --help lists them. The meanings of the sheet's
// fields and the words of its lists come from the core's tables; the
// defaults are shown with `helpSeparator`.
std::vector<OptionRow> optionTable(char helpSeparator);

// The bash completion script of welkor-cli: its commands, and for each
// command the options it takes, with the files or words their values take.
QString bashCompletion();

}  // namespace welkor::cli
