/*
 * Makes the program's help: a guide or a glossary shown as HTML in a separate text-browser window,
 * and the about box. helpWindow builds a fresh browser on each call and makes it a top-level
 * window even with a parent. It picks the object name, title and text by the HelpText value, and
 * hands placement to keepPlacement under one key per text with a default size.
 */
#include "helpwindows.h"

#include <QMessageBox>
#include <QTextBrowser>

#include "errorbox.h"
#include "version.h"
#include "windowplacement.h"

namespace welkor {

namespace {

// HTML in a raw string literal, written in UTF-8 and read with fromUtf8; &nbsp; keeps a number and
// its unit on one line. The shortcuts it names are only text here and do not follow the menu's.
const char* const kGuide = R"(<h2>Przewodnik</h2>
<p><b>Pojazd</b>: arkusz danych pojazdu. Każda zmiana od razu przelicza
„Nacisk” (suma nacisków klocków, kN) i „N/Q” (stosunek nacisku do ciężaru,
wyróżniony powyżej 85&nbsp;%). Pole, którego nie da się odczytać, jest
jasnoczerwone; jego podpowiedź mówi dlaczego. Przyciski u dołu wpisują znane
pojazdy.</p>
<p><b>Testy</b>: wpisz prędkość i naciśnij Test (Enter, F5). Hamowanie nagłe
jest symulowane aż do zatrzymania; manometry pokazują ciśnienie w przewodzie
głównym i w cylindrze. „Wykres” przebiega prędkości 0, 5, 10… km/h, „Czyść”
najpierw czyści dziennik. Długi przebieg przerywa Esc.</p>
<p><b>Wyniki</b>: jeden wiersz na każde hamowanie (prędkość początkowa, droga,
czas); dwuklik otwiera wykres.</p>
<p><b>Różne</b> i menu <b>Plik</b>: pliki pojazdów (Ctrl+N, Ctrl+O, Ctrl+S,
Ctrl+Shift+S), ostatnio otwierane pliki i raport PDF (Ctrl+P). Przed utratą
zmian program pyta, czy je zapisać.</p>
<p>Menu <b>Obliczenia</b>: wykres przebiegu (F6), ocena hamulca (F7) z
λ, τ, energią i mocą na koło, dane ETCS (F8), dobór wartości pola i marginesy
(F9) oraz edytor prawa tarcia klocka (Ctrl+L).</p>
<p>Liczby wpisuje się i pokazuje z separatorem dziesiętnym ustawień
regionalnych.</p>)";

// A definition list: each term in <dt>, its meaning in <dd>.
const char* const kGlossary = R"(<h2>Słowniczek</h2>
<dl>
<dt><b>N/Q</b></dt><dd>Stosunek sumy nacisków klocków hamulcowych N do ciężaru
pojazdu Q, w procentach.</dd>
<dt><b>λ</b></dt><dd>Procent masy hamującej: miara skuteczności hamulca
wyznaczana z drogi hamowania z danej prędkości.</dd>
<dt><b>τ</b></dt><dd>Przyczepność, jakiej wymaga oś: siła hamowania koła
odniesiona do jego nacisku na szynę; powyżej granicy przyczepności koło
może się poślizgnąć.</dd>
<dt><b>G / P</b></dt><dd>Nastawienie hamulca: G (towarowe) z wolnym
napełnianiem cylindra, P (osobowe) z szybkim.</dd>
<dt><b>Model konwersji ETCS</b></dt><dd>Sposób, w jaki urządzenie pokładowe
ETCS wyznacza z λ, długości, kategorii pociągu i nastawienia hamulca stopnie
opóźnienia, czasy narastania siły hamowania i drogę hamowania; poza swoimi
granicami (np. λ spoza 30–250&nbsp;%) model nie ma zastosowania.</dd>
<dt><b>Pasmo tolerancji</b></dt><dd>Wartość wielkości, gdy każde pole przyjmuje
kolejno oba krańce swojej tolerancji; pola uszeregowane według wpływu.</dd>
<dt><b>Monte Carlo</b></dt><dd>Wiele pojazdów losowanych w granicach
tolerancji pól i rozrzutu tarcia; daje rozkład wielkości, jej kwantyle i
udział próbek poza granicą.</dd>
<dt><b>Symulacja podzbiorów</b></dt><dd>Szacowanie bardzo małego
prawdopodobieństwa przekroczenia granicy poziomami: każdy poziom zaczyna od
próbek najdalszych z poprzedniego, aż próg poziomu osiągnie granicę.</dd>
<dt><b>Fragment (shard)</b></dt><dd>Ciągły zakres próbek badania
marginesów, liczony osobno (np. na klastrze) i łączony potem z pozostałymi w
jedno badanie.</dd>
</dl>)";

}  // namespace

// Each call makes a new browser. The parent owns it, so a caller that opens help repeatedly gets
// one more window each time.
QWidget* helpWindow(HelpText which, QWidget* parent) {
    auto* browser = new QTextBrowser(parent);
    // Without Qt::Window the browser would be drawn inside its parent; with it, it is a separate
    // window still owned by the parent.
    browser->setWindowFlag(Qt::Window);
    // Any value other than Guide gives the glossary.
    const bool guide = which == HelpText::Guide;
    browser->setObjectName(guide ? QStringLiteral("GuideWindow")
                                 : QStringLiteral("GlossaryWindow"));
    browser->setWindowTitle(guide ? QStringLiteral("Welkor — przewodnik")
                                  : QStringLiteral("Welkor — słowniczek"));
    browser->setHtml(QString::fromUtf8(guide ? kGuide : kGlossary));
    // The two texts use different placement keys, so each window is placed on its own, with 520 by
    // 560 as the size given for both.
    keepPlacement(*browser, guide ? "guide" : "glossary", QSize(520, 560));
    return browser;
}

// The caption line is the application title and kVersion, read as Latin-1; the title is empty when
// no application object exists.
void showAboutBox(QWidget* parent) {
    QMessageBox::about(parent, QStringLiteral("O programie"),
                       QStringLiteral("%1 %2\n\nHamulec pneumatyczny jednego pojazdu kolejowego: "
                                      "siły, hamowanie, ocena i marginesy.")
                           .arg(applicationTitle(), QString::fromLatin1(kVersion)));
}

}  // namespace welkor
