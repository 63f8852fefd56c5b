/*
 * Builds indented JSON text as calls come. Each begin call opens a bracket and pushes an item
 * count for the new level, each value goes through item for its comma, newline and indent, and end
 * pops the count and closes. Begins and ends must pair, innermost first.
 */
#include "jsontext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

namespace welkor {

namespace {

// A JSON string with its quotes, escaped by Qt's own writer.
QByteArray quoted(const std::string& text) {
    // Qt writes one string in a compact array with only its quotes and escapes between the
    // brackets.
    const QByteArray array =
        QJsonDocument(QJsonArray{QString::fromStdString(text)}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);  // without [ and ]
}

}  // namespace

void JsonText::item(const char* key) {
    if (!counts_.empty()) {
        // Every item but a level's first gets a comma before it. Each open level adds four spaces
        // of indent, so an item inside two levels gets 8.
        text_ += counts_.back()++ > 0 ? ",\n" : "\n";
        text_ += QByteArray(4 * static_cast<qsizetype>(counts_.size()), ' ');
    }
    // A top-level value has no open level, so it gets no comma, newline or indent.
    if (key != nullptr) {
        text_ += quoted(key) + ": ";
    }
}

void JsonText::end(char close) {
    const int count = counts_.back();
    counts_.pop_back();
    // A level with no items closes right after its opening bracket, as {} or [].
    if (count > 0) {
        text_ += '\n' + QByteArray(4 * static_cast<qsizetype>(counts_.size()), ' ');
    }
    text_ += close;
}

JsonText& JsonText::beginObject(const char* key) {
    item(key);
    text_ += '{';
    counts_.push_back(0);
    return *this;
}

JsonText& JsonText::endObject() {
    end('}');
    return *this;
}

JsonText& JsonText::beginArray(const char* key) {
    item(key);
    text_ += '[';
    counts_.push_back(0);
    return *this;
}

JsonText& JsonText::endArray() {
    end(']');
    return *this;
}

JsonText& JsonText::number(const char* key, const QByteArray& digits) {
    item(key);
    text_ += digits;
    return *this;
}

JsonText& JsonText::string(const char* key, const std::string& text) {
    item(key);
    text_ += quoted(text);
    return *this;
}

JsonText& JsonText::boolean(const char* key, bool value) {
    item(key);
    text_ += value ? "true" : "false";
    return *this;
}

JsonText& JsonText::null(const char* key) {
    item(key);
    text_ += "null";
    return *this;
}

}  // namespace welkor
