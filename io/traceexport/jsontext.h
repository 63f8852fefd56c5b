#pragma once
// A JSON document written as text, for figures that a JSON value of Qt
// cannot carry: each number goes in with the digits it is given (an
// extended figure's 21, a single's 9), the keys stay in the order written,
// and the layout is Qt's indented one (four spaces a level).

#include <QByteArray>

#include <string>
#include <vector>

namespace welkor {

class JsonText {
  public:
    // Each call adds a member of the object being written (`key` given) or
    // an item of the array being written (`key` null).
    JsonText& beginObject(const char* key = nullptr);
    JsonText& endObject();
    JsonText& beginArray(const char* key = nullptr);
    JsonText& endArray();
    // A number as its digits ("71.4276508834404841516", "648.919617").
    JsonText& number(const char* key, const QByteArray& digits);
    JsonText& string(const char* key, const std::string& text);
    JsonText& boolean(const char* key, bool value);
    JsonText& null(const char* key);

    // The document, with a final newline, once every object and array is
    // ended.
    QByteArray text() const { return text_ + '\n'; }

  private:
    void item(const char* key);
    void end(char close);

    QByteArray text_;
    std::vector<int> counts_;  // members or items written at each open level
};

}  // namespace welkor
