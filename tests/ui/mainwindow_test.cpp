// The main window as it first appears, its pages and the tab strip. Controls
// are found by their objectName, the design's name of each.

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "caption.h"
#include "needlegauge.h"
#include "sheet.h"
#include "vehiclepage.h"
#include "windowtesting.h"

namespace welkor::testing_ui {
namespace {

using MainWindow = WindowTest;

// Listed in tab order, so kPages[i] is the page that tab i must show in
// EachTabShowsItsOwnPageOnly.
const char* const kPages[] = {"Panel1", "Panel2", "Panel3", "Panel4"};

// The design: every control with a place of its own, where it stands.
struct Placement {
    const char* control;
    // The client area is looked up as the page named "ClientArea", which sits below the menu bar,
    // so these y values do not include the menu bar's height.
    const char* page;  // nullptr: on the window's client area, below its menu bar
    // Geometry is in the parent's coordinates as x, y, width, height, and it is compared exactly,
    // with no tolerance.
    QRect geometry;
};

// All four pages share one rectangle on the client area, so they overlap by design and only one
// may be visible at a time. That is why the overlap test compares controls only within a page.
const Placement kPlacements[] = {
    {"TabControl1", nullptr, {8, 8, 401, 25}},
    {"Panel1", nullptr, {8, 40, 401, 193}},
    {"Panel2", nullptr, {8, 40, 401, 193}},
    {"Panel3", nullptr, {8, 40, 401, 193}},
    {"Panel4", nullptr, {8, 40, 401, 193}},
    // vehicle page: four rows of fields, the lists, R and the presets
    {"Edit1", "Panel1", {8, 32, 57, 21}},
    {"Edit13", "Panel1", {72, 32, 57, 21}},
    {"Edit14", "Panel1", {136, 32, 57, 21}},
    {"Edit8", "Panel1", {272, 32, 57, 21}},
    {"Edit16", "Panel1", {336, 32, 57, 21}},
    {"Edit3", "Panel1", {8, 80, 57, 21}},
    {"Edit4", "Panel1", {72, 80, 57, 21}},
    {"Edit12", "Panel1", {136, 80, 57, 21}},
    {"ComboBox1", "Panel1", {256, 80, 73, 21}},
    {"Edit6", "Panel1", {336, 80, 57, 21}},
    {"Edit17", "Panel1", {8, 120, 57, 21}},
    {"Edit5", "Panel1", {72, 120, 57, 21}},
    {"Edit9", "Panel1", {136, 120, 57, 21}},
    {"ComboBox2", "Panel1", {256, 120, 73, 21}},
    {"Edit7", "Panel1", {336, 120, 57, 21}},
    {"Edit11", "Panel1", {8, 160, 57, 21}},
    {"Edit15", "Panel1", {72, 160, 57, 21}},
    {"Edit10", "Panel1", {136, 160, 57, 21}},
    {"CheckBox3", "Panel1", {256, 160, 33, 17}},
    {"Button2", "Panel1", {200, 8, 65, 25}},
    {"Button3", "Panel1", {200, 40, 65, 25}},
    {"Button33", "Panel1", {200, 80, 49, 25}},
    // test page
    {"CGauge1", "Panel2", {8, 24, 105, 57}},
    {"CGauge2", "Panel2", {120, 24, 105, 57}},
    {"Edit2", "Panel2", {8, 112, 57, 21}},
    {"CheckBox2", "Panel2", {72, 96, 57, 17}},
    {"CheckBox1", "Panel2", {72, 120, 57, 17}},
    {"Button1", "Panel2", {136, 96, 89, 41}},
    {"ProgressBar1", "Panel2", {56, 144, 337, 17}},
    {"ProgressBar2", "Panel2", {56, 168, 337, 17}},
    {"Label18", "Panel2", {360, 8, 30, 13}},
    // results page
    {"Memo1", "Panel3", {8, 8, 385, 177}},
};

// The captions that stand over a field, and the field.
const std::pair<const char*, const char*> kCaptionsOverFields[] = {
    {"Label1", "Edit1"},   {"Label13", "Edit13"},    {"Label14", "Edit14"},
    {"Label8", "Edit8"},   {"Label16", "Edit16"},    {"Label21", "Edit3"},
    {"Label22", "Edit4"},  {"Label12", "Edit12"},    {"Label24", "ComboBox1"},
    {"Label6", "Edit6"},   {"Label23", "Edit17"},    {"Label5", "Edit5"},
    {"Label9", "Edit9"},   {"Label25", "ComboBox2"}, {"Label7", "Edit7"},
    {"Label11", "Edit11"}, {"Label15", "Edit15"},    {"Label10", "Edit10"},
    {"Label2", "Edit2"},   {"Label3", "CGauge1"},    {"Label4", "CGauge2"},
};

// The captions as long as their text, and where they begin.
const std::pair<const char*, QPoint> kFreeCaptions[] = {
    {"Label17", {232, 8}},
    {"Label19", {8, 144}},
    {"Label20", {8, 168}},
};

// Every name of the design, once.
std::vector<std::string> designNames() {
    // These names serve two tests: each one must exist exactly once in the window, and they filter
    // the focus chain in KeepsTheDesignKeyboardOrder down to the design's own controls.
    std::vector<std::string> names;
    for (const Placement& p : kPlacements) {
        names.emplace_back(p.control);
    }
    for (const auto& [caption, field] : kCaptionsOverFields) {
        names.emplace_back(caption);
    }
    for (const auto& [caption, topLeft] : kFreeCaptions) {
        names.emplace_back(caption);
    }
    return names;
}

// Automation finds each control of the design by its name, and by that
// name alone.
TEST_F(MainWindow, NamesEveryControlOfTheDesignOnce) {
    for (const std::string& name : designNames()) {
        // findChildren searches all descendants, not only direct children, so a second widget with
        // the same objectName anywhere inside the window gives a count of 2 and fails.
        EXPECT_EQ(form->findChildren<QWidget*>(QString::fromStdString(name)).size(), 1) << name;
    }
    EXPECT_EQ(text(form->objectName()), "Form1");
}

TEST_F(MainWindow, PlacesEveryControlAtItsDesignGeometry) {
    for (const Placement& p : kPlacements) {
        const auto* placed = control(*form, p.control);
        // The parent must be exactly this widget, not merely an ancestor, so a control wrapped in
        // an extra layout widget fails here even when it looks correctly placed.
        const QWidget* parent = p.page == nullptr ? page("ClientArea") : page(p.page);
        EXPECT_EQ(placed->parentWidget(), parent) << p.control;
        EXPECT_EQ(placed->geometry(), p.geometry) << p.control;
    }
}

TEST_F(MainWindow, KeepsEveryControlInsideItsPage) {
    for (const char* name : kPages) {
        const QWidget* shown = page(name);
        // Only direct children are checked, so the inner parts of composite controls are ignored.
        // contentsRect excludes the page's frame, so a control that lies over the border fails.
        for (const QWidget* placed : shown->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            EXPECT_TRUE(shown->contentsRect().contains(placed->geometry()))
                << text(placed->objectName()) << " leaves " << name;
        }
    }
}

// Where a control shows something: a caption by the ink of its text (its
// box may reach into a neighbour's margin), any other control whole.
QRect shownRect(const QWidget* placed) {
    // Any control that is not a QLabel counts with its whole geometry, because only a caption's
    // text can be narrower than its box.
    const auto* caption = qobject_cast<const QLabel*>(placed);
    if (caption == nullptr) {
        return placed->geometry();
    }
    const QFontMetrics metrics(caption->font());
    const int width = metrics.horizontalAdvance(caption->text());
    const QRect box = caption->geometry();
    // For a centred caption in a box at x 8 that is 57 wide, with text 31 wide: left = 8 + (57 −
    // 31) / 2 = 21. For right alignment, box.right() is x + width − 1, which is why 1 is added
    // before the text width is subtracted.
    const int left = caption->alignment() & Qt::AlignHCenter ? box.x() + (box.width() - width) / 2
                     : caption->alignment() & Qt::AlignRight ? box.right() + 1 - width
                                                             : box.x();
    // tightBoundingRect is measured from the baseline, with negative y above it, so shifting it by
    // the box top plus the ascent puts the ink in the page's coordinates.
    return metrics.tightBoundingRect(caption->text()).translated(left, box.y() + metrics.ascent());
}

TEST_F(MainWindow, NoTwoControlsOfAPageOverlap) {
    for (const char* name : kPages) {
        const QList<QWidget*> placed =
            page(name)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (qsizetype i = 0; i < placed.size(); ++i) {
            // Starting j at i + 1 checks each unordered pair once and never compares a control
            // with itself.
            for (qsizetype j = i + 1; j < placed.size(); ++j) {
                EXPECT_FALSE(shownRect(placed[i]).intersects(shownRect(placed[j])))
                    << text(placed[i]->objectName()) << " and " << text(placed[j]->objectName())
                    << " on " << name;
            }
        }
    }
}

// A caption stands 16 pixels above its field, 13 high, centred on it and at
// least as wide (wider only where the stand-in font needs it).
TEST_F(MainWindow, CentresEachCaptionOverItsField) {
    for (const auto& [captionName, fieldName] : kCaptionsOverFields) {
        const QLabel* caption = label(captionName);
        const QWidget* field = control(*form, fieldName);
        const std::string name = captionName;
        EXPECT_EQ(caption->parentWidget(), field->parentWidget()) << name;
        // The caption's top edge must be exactly 16 pixels above its field's top edge: for Edit1
        // at y 32, that puts Label1 at y 16.
        EXPECT_EQ(caption->y(), field->y() - 16) << name;
        // kCaptionHeight is the 13 pixels named in the comment above the test.
        EXPECT_EQ(caption->height(), kCaptionHeight) << name;
        EXPECT_GE(caption->width(), field->width()) << name;
        // 2x + width is twice a centre, which keeps the comparison in whole numbers. Edit1 gives
        // 2·8 + 57 = 73, and a caption 65 wide at x 4 gives 8 + 65 = 73, a difference of 0. A
        // difference of 1 allows a half-pixel offset when the two widths differ by an odd amount.
        EXPECT_LE(std::abs(2 * caption->x() + caption->width() - 2 * field->x() - field->width()),
                  1)
            << name;
        EXPECT_TRUE(caption->alignment() & Qt::AlignHCenter) << name;
        // A width at least equal to the sizeHint width means the text fits without clipping.
        EXPECT_GE(caption->width(), caption->sizeHint().width()) << name << " is clipped";
    }
}

TEST_F(MainWindow, SizesTheFreeCaptionsToTheirTexts) {
    for (const auto& [name, topLeft] : kFreeCaptions) {
        const QLabel* caption = label(name);
        // Free captions must match their text width exactly, neither padded nor clipped.
        EXPECT_EQ(caption->width(), caption->sizeHint().width()) << name;
        EXPECT_EQ(caption->pos(), topLeft) << name;
    }
    // Label18 is right-aligned, so longer values grow to the left, towards Label17;
    // TheBrakingIntensityNeverTouchesItsCaption checks the gap that remains.
    EXPECT_TRUE(label("Label18")->alignment() & Qt::AlignRight);
}

TEST_F(MainWindow, ShowsEveryCaptionAsDesigned) {
    const std::vector<std::pair<const char*, const char*>> labels = {
        {"Label1", "Masa"},
        {"Label13", "Własna"},
        {"Label14", "Wirująca"},
        {"Label8", "Nacisk"},
        {"Label16", "N/Q"},
        {"Label21", "Siłowniki"},
        {"Label22", "Średnica"},
        {"Label12", "Ciśnienie"},
        {"Label24", "Łożyska"},
        {"Label6", "Ilość osi"},
        {"Label23", "Dźwignia"},
        {"Label5", "Przekładnia"},
        {"Label9", "Sprawność"},
        {"Label25", "Materiał"},
        {"Label7", "Klocki/oś"},
        {"Label11", "Sprężyna"},
        {"Label15", "Nastawiacz"},
        {"Label10", "Zapadka"},
        {"Label3", "Przewód hamulcowy"},
        {"Label4", "Siłownik hamulcowy"},
        {"Label17", "Intensywność hamowania:"},
        {"Label2", "Prędkość"},
        {"Label19", "Postęp"},
        {"Label20", "Ogólem"},
    };
    for (const auto& [name, caption] : labels) {
        EXPECT_EQ(text(label(name)->text()), caption) << name;
    }
    const QStringList tabs = {qs("Pojazd"), qs("Testy"), qs("Wyniki"), qs("Różne")};
    const auto* strip = control<QTabBar>(*form, "TabControl1");
    ASSERT_EQ(strip->count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(strip->tabText(i), tabs[i]);
        // Each of the four tabs is 92 pixels wide, regardless of the length of its text.
        EXPECT_EQ(strip->tabRect(i).width(), 92);
    }
    EXPECT_EQ(text(button("Button2")->text()), "412Za — P");
    EXPECT_EQ(text(button("Button3")->text()), "412Za — Ł");
    EXPECT_EQ(text(button("Button33")->text()), "111A");
    EXPECT_EQ(text(checkBox("CheckBox3")->text()), "R");
    EXPECT_EQ(text(checkBox("CheckBox2")->text()), "Czyść");
    EXPECT_EQ(text(checkBox("CheckBox1")->text()), "Wykres");
    EXPECT_EQ(comboBox("ComboBox1")->itemText(0), qs("Toczne"));
    EXPECT_EQ(comboBox("ComboBox1")->itemText(1), qs("Ślizgowe"));
    EXPECT_EQ(comboBox("ComboBox2")->itemText(0), qs("P10 Bg"));
    EXPECT_EQ(comboBox("ComboBox2")->itemText(1), qs("P10 Bgu"));
}

TEST_F(MainWindow, AtFirstAppearanceShowsTheVehicleSheetWithItsDefaults) {
    EXPECT_EQ(control<QTabBar>(*form, "TabControl1")->currentIndex(), 0);
    EXPECT_FALSE(page("Panel1")->isHidden());
    EXPECT_TRUE(page("Panel2")->isHidden());
    EXPECT_TRUE(page("Panel3")->isHidden());
    for (const SheetFieldInfo& info : sheetFields()) {
        // The defaults come from sheetFields(), so this loop covers every sheet field without
        // naming any of them.
        EXPECT_EQ(text(field(info.field)), info.defaultText) << info.key;
    }
    // Edit8 and Edit16 are checked separately here. Edit16 changes when the mass in Edit1 is
    // retyped, as SwitchingPagesChangesNothingOnThem shows with 21 giving 237,3%.
    EXPECT_EQ(text(edit("Edit8")), "488,8");
    EXPECT_EQ(text(edit("Edit16")), "62,3%");
    EXPECT_TRUE(showsNormalColours(*form));
    EXPECT_EQ(text(comboBox("ComboBox1")->currentText()), "Toczne");
    EXPECT_EQ(text(comboBox("ComboBox2")->currentText()), "P10 Bg");
    EXPECT_FALSE(checkBox("CheckBox3")->isChecked());
}

TEST_F(MainWindow, AtFirstAppearanceShowsTheTestPageAtRest) {
    EXPECT_EQ(text(edit("Edit2")), "100");
    EXPECT_TRUE(checkBox("CheckBox2")->isChecked());
    EXPECT_FALSE(checkBox("CheckBox1")->isChecked());
    EXPECT_EQ(text(label("Label18")->text()), "0%");
    // At rest, the first gauge stands at half scale, 500 of 1000, and the second stands at 0.
    EXPECT_EQ(gauge(*form, "CGauge1")->progress(), 500);
    EXPECT_EQ(gauge(*form, "CGauge1")->maxValue(), 1000);
    EXPECT_EQ(gauge(*form, "CGauge2")->progress(), 0);
    EXPECT_EQ(gauge(*form, "CGauge2")->maxValue(), 1000);
    EXPECT_EQ(text(button("Button1")->text()), "Test");
    EXPECT_TRUE(button("Button1")->isEnabled());
    for (const char* name : {"ProgressBar1", "ProgressBar2"}) {
        const QProgressBar* bar = progressBar(*form, name);
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 100);
        EXPECT_EQ(bar->value(), 0);
        // Both progress bars start empty and disabled.
        EXPECT_FALSE(bar->isEnabled());
    }
    EXPECT_TRUE(log()->toPlainText().isEmpty());
    EXPECT_TRUE(log()->isReadOnly());
    EXPECT_EQ(log()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(log()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(log()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(MainWindow, IsBuiltHiddenWithTheInitialStatusLineAsTitle) {
    EXPECT_FALSE(form->isVisible());
    // The title is the status line at rest. Its v of 100,00 matches the default of 100 in Edit2.
    EXPECT_EQ(text(form->windowTitle()),
              "Welkor 0.1  t: 0,00; v: 100,00; l: 0,00; p: 5,00; s: 0,00");
}

// The client area below the menu bar is the design's; the window, menu bar
// included, cannot be resized.
TEST_F(MainWindow, HasAFixedClientAreaAndNoMaximizeButton) {
    const QWidget* client = page("ClientArea");
    // 417 × 241 is the pages' rectangle plus margins: 8 + 401 + 8 = 417 across and 40 + 193 + 8 =
    // 241 down.
    EXPECT_EQ(client->size(), QSize(417, 241));
    EXPECT_EQ(client->minimumSize(), QSize(417, 241));
    EXPECT_EQ(client->maximumSize(), QSize(417, 241));
    // The client area's bottom-right corner must lie on the window's bottom edge, so everything in
    // the window above those 241 rows belongs to the menu bar.
    EXPECT_EQ(client->geometry().bottomRight(), QPoint(416, form->height() - 1));
    EXPECT_EQ(form->minimumSize(), form->size());
    EXPECT_EQ(form->maximumSize(), form->size());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowCloseButtonHint);
}

// "Intensywność hamowania:" and the intensity at its right keep a gap, and
// the value shows whole, up to three digits.
TEST_F(MainWindow, TheBrakingIntensityNeverTouchesItsCaption) {
    const QLabel* caption = label("Label17");
    QLabel* intensity = label("Label18");
    const QFontMetrics captionMetrics(caption->font());
    // Only the ink of the caption's text counts, because its box may be wider than the text.
    const int captionEnd = caption->x() + captionMetrics.horizontalAdvance(caption->text());
    for (const char* value : {"0%", "62%", "100%", "113%", "999%"}) {
        intensity->setText(qs(value));
        const QFontMetrics metrics(intensity->font());
        const int width = metrics.horizontalAdvance(intensity->text());
        const QRect shown = intensity->geometry();
        EXPECT_LE(width, shown.width()) << value << " is clipped";
        // Label18 is 30 wide at x 360, so right-aligned text of width w starts at 390 − w. That
        // start must lie at least 3 pixels past the end of the caption's text, for every value up
        // to "999%".
        EXPECT_GE(shown.right() + 1 - width, captionEnd + 3) << value << " touches the caption";
    }
}

// Every field of the vehicle page, the R switch and the two results say
// what they mean, with the unit where there is one.
TEST_F(MainWindow, ExplainsEveryFieldOfTheVehiclePageInATooltip) {
    for (const SheetFieldInfo& info : sheetFields()) {
        const QString tip = field(info.field)->toolTip();
        EXPECT_FALSE(tip.isEmpty()) << info.key;
        EXPECT_EQ(tip, fieldTip(info.field)) << info.key;
    }
    EXPECT_EQ(edit("Edit1")->toolTip(), qs("Masa pojazdu z ładunkiem [t]"));
    EXPECT_TRUE(edit("Edit12")->toolTip().endsWith(qs("[bar]")));
    EXPECT_TRUE(edit("Edit8")->toolTip().contains(qs("[kN]")));
    EXPECT_TRUE(edit("Edit16")->toolTip().contains(qs("85 %")));
    EXPECT_FALSE(checkBox("CheckBox3")->toolTip().isEmpty());
}

TEST_F(MainWindow, IsCentredOnTheDesktopWhenFirstShownAndStaysWhereItIsMoved) {
    form->show();
    // The centring tolerance of 1 pixel allows for halving an odd size. virtualGeometry covers all
    // screens together, not only the one the window is on.
    const QRect desktop = form->screen()->virtualGeometry();
    EXPECT_LE(std::abs(form->frameGeometry().center().x() - desktop.center().x()), 1);
    EXPECT_LE(std::abs(form->frameGeometry().center().y() - desktop.center().y()), 1);
    form->hide();
    // The window is moved while hidden, so showing it again must keep the new position instead of
    // centring it again.
    form->move(10, 20);
    form->show();
    EXPECT_EQ(form->pos(), QPoint(10, 20));
}

TEST_F(MainWindow, DrawsItsTextInAnElevenPixelFontWithThePolishLetters) {
    const QFontInfo info(form->font());
    EXPECT_EQ(info.pixelSize(), 11);
    const QFontMetrics metrics(form->font());
    // The em dash is included because the preset buttons' texts contain it, as in "412Za — P".
    for (const QChar letter : qs("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ—")) {
        EXPECT_TRUE(metrics.inFont(letter)) << text(QString(letter));
    }
    // Edit16 must inherit the window's font rather than set one of its own.
    EXPECT_EQ(edit("Edit16")->font(), form->font());
}

TEST_F(MainWindow, KeepsTheDesignKeyboardOrder) {
    const std::vector<std::string> expected = {
        "TabControl1", "Edit3",   "Edit4",   "Edit11", "Edit12",    "Edit13",    "Edit14",
        "Edit1",       "Edit5",   "Edit6",   "Edit7",  "Edit9",     "Edit10",    "ComboBox1",
        "ComboBox2",   "Edit8",   "Edit15",  "Edit16", "Edit17",    "CheckBox3", "Button2",
        "Button33",    "Button3", "Button1", "Edit2",  "CheckBox1", "CheckBox2", "Memo1",
    };
    const std::vector<std::string> named = designNames();
    std::vector<std::string> order;
    QWidget* const strip = control(*form, "TabControl1");
    QWidget* widget = strip;
    do {
        const std::string name = text(widget->objectName());
        // Only widgets that take Tab focus and carry a design name are recorded, so unnamed
        // internal widgets in the chain are skipped.
        if ((widget->focusPolicy() & Qt::TabFocus) &&
            std::find(named.begin(), named.end(), name) != named.end()) {
            order.push_back(name);
        }
        widget = widget->nextInFocusChain();
    } while (widget != strip && order.size() < 100);
    EXPECT_EQ(order, expected);
}

TEST_F(MainWindow, EachTabShowsItsOwnPageOnly) {
    // The tabs are visited in a mixed order, so each check starts from a different previous page;
    // the walk ends on tab 0, as the window starts.
    for (int tab : {3, 1, 2, 0}) {
        clickTab(*form, tab);
        EXPECT_EQ(control<QTabBar>(*form, "TabControl1")->currentIndex(), tab);
        for (int shown = 0; shown < 4; ++shown) {
            EXPECT_EQ(page(kPages[shown])->isHidden(), shown != tab)
                << "tab " << tab << ", page " << shown;
        }
    }
}

TEST_F(MainWindow, SwitchingPagesKeepsTheResultsLogAndItsScrollPosition) {
    form->show();
    // The window must be shown and exposed for the log to be laid out; otherwise the scroll bar's
    // range is not computed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    clickTab(*form, 2);
    // Sixty lines make the log tall enough to scroll, and the assertion that follows guards that
    // 17 is a real position within the range.
    for (int line = 0; line < 60; ++line) {
        log()->appendPlainText(QString::number(line) + qs("\t648,92\t40,22"));
    }
    QScrollBar* scroll = log()->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 20);
    scroll->setValue(17);
    const QString lines = log()->toPlainText();

    clickTab(*form, 1);
    EXPECT_TRUE(page("Panel3")->isHidden());
    clickTab(*form, 2);
    EXPECT_FALSE(page("Panel3")->isHidden());
    EXPECT_EQ(log()->toPlainText(), lines);
    EXPECT_EQ(scroll->value(), 17);
}

TEST_F(MainWindow, SwitchingPagesChangesNothingOnThem) {
    // The mass is typed key by key, so it passes through the same edit handlers as user input,
    // while Edit2 is only set directly.
    replaceByTyping(edit("Edit1"), qs("21"));
    edit("Edit2")->setText(qs("50"));
    clickTab(*form, 1);
    clickTab(*form, 3);
    clickTab(*form, 0);
    EXPECT_EQ(text(edit("Edit1")), "21");
    // The page switches must leave Edit16 at the value it took from the typed mass.
    EXPECT_EQ(text(edit("Edit16")), "237,3%");
    EXPECT_EQ(text(edit("Edit2")), "50");
}

}  // namespace
}  // namespace welkor::testing_ui
