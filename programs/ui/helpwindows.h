#pragma once
// The window's help: "Przewodnik" (how to work with the window),
// "Słowniczek" (the terms its figures use) and "O programie".

class QWidget;

namespace welkor {

enum class HelpText { Guide, Glossary };

// A window of its own (not modal) that shows the text; `parent` owns it.
QWidget* helpWindow(HelpText which, QWidget* parent);

// The program's name, version and what it is, in a modal box.
void showAboutBox(QWidget* parent);

}  // namespace welkor
