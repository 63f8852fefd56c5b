// The main window as it first appears, its pages and the tab strip.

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
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "needlegauge.h"
#include "sheet.h"
#include "tabstrip.h"
#include "windowtesting.h"

namespace welkor::testing_ui {
namespace {

using MainWindow = WindowTest;

std::string text(const QString& s) {
    return s.toStdString();
}

// Every control of the window by its design name.
std::vector<std::pair<const char*, const QWidget*>> namedControls(const TForm1& f) {
    return {
        {"TabControl1", f.TabControl1},
        {"Panel1", f.Panel1},
        {"Panel2", f.Panel2},
        {"Panel3", f.Panel3},
        {"Panel4", f.Panel4},
        {"Edit1", f.Edit1},
        {"Edit2", f.Edit2},
        {"Edit3", f.Edit3},
        {"Edit4", f.Edit4},
        {"Edit5", f.Edit5},
        {"Edit6", f.Edit6},
        {"Edit7", f.Edit7},
        {"Edit8", f.Edit8},
        {"Edit9", f.Edit9},
        {"Edit10", f.Edit10},
        {"Edit11", f.Edit11},
        {"Edit12", f.Edit12},
        {"Edit13", f.Edit13},
        {"Edit14", f.Edit14},
        {"Edit15", f.Edit15},
        {"Edit16", f.Edit16},
        {"Edit17", f.Edit17},
        {"Label1", f.Label1},
        {"Label2", f.Label2},
        {"Label3", f.Label3},
        {"Label4", f.Label4},
        {"Label5", f.Label5},
        {"Label6", f.Label6},
        {"Label7", f.Label7},
        {"Label8", f.Label8},
        {"Label9", f.Label9},
        {"Label10", f.Label10},
        {"Label11", f.Label11},
        {"Label12", f.Label12},
        {"Label13", f.Label13},
        {"Label14", f.Label14},
        {"Label15", f.Label15},
        {"Label16", f.Label16},
        {"Label17", f.Label17},
        {"Label18", f.Label18},
        {"Label19", f.Label19},
        {"Label20", f.Label20},
        {"Label21", f.Label21},
        {"Label22", f.Label22},
        {"Label23", f.Label23},
        {"Label24", f.Label24},
        {"Label25", f.Label25},
        {"Button1", f.Button1},
        {"Button2", f.Button2},
        {"Button3", f.Button3},
        {"Button33", f.Button33},
        {"CheckBox1", f.CheckBox1},
        {"CheckBox2", f.CheckBox2},
        {"CheckBox3", f.CheckBox3},
        {"ComboBox1", f.ComboBox1},
        {"ComboBox2", f.ComboBox2},
        {"CGauge1", f.CGauge1},
        {"CGauge2", f.CGauge2},
        {"ProgressBar1", f.ProgressBar1},
        {"ProgressBar2", f.ProgressBar2},
        {"Memo1", f.Memo1},
    };
}

TEST_F(MainWindow, NamesEveryControlAsItsMember) {
    for (const auto& [name, control] : namedControls(*form)) {
        ASSERT_NE(control, nullptr) << name;
        EXPECT_EQ(text(control->objectName()), name);
        EXPECT_EQ(form->findChild<QWidget*>(QString::fromLatin1(name)), control) << name;
    }
    EXPECT_EQ(Form1, form.get());
}

struct Placement {
    const char* control;
    const char* page;  // nullptr: on the window itself
    QRect geometry;
};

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

TEST_F(MainWindow, PlacesEveryControlAtItsDesignGeometry) {
    for (const Placement& p : kPlacements) {
        const auto* control = form->findChild<QWidget*>(QString::fromLatin1(p.control));
        ASSERT_NE(control, nullptr) << p.control;
        const QWidget* parent =
            p.page == nullptr ? form.get() : form->findChild<QWidget*>(QString::fromLatin1(p.page));
        EXPECT_EQ(control->parentWidget(), parent) << p.control;
        EXPECT_EQ(control->geometry(), p.geometry) << p.control;
    }
}

// A caption stands 16 pixels above its field, 13 high, centred on it and at
// least as wide (wider only where the stand-in font needs it).
TEST_F(MainWindow, CentresEachCaptionOverItsField) {
    const std::vector<std::pair<const QLabel*, const QWidget*>> captions = {
        {form->Label1, form->Edit1},      {form->Label13, form->Edit13},
        {form->Label14, form->Edit14},    {form->Label8, form->Edit8},
        {form->Label16, form->Edit16},    {form->Label21, form->Edit3},
        {form->Label22, form->Edit4},     {form->Label12, form->Edit12},
        {form->Label24, form->ComboBox1}, {form->Label6, form->Edit6},
        {form->Label23, form->Edit17},    {form->Label5, form->Edit5},
        {form->Label9, form->Edit9},      {form->Label25, form->ComboBox2},
        {form->Label7, form->Edit7},      {form->Label11, form->Edit11},
        {form->Label15, form->Edit15},    {form->Label10, form->Edit10},
        {form->Label2, form->Edit2},      {form->Label3, form->CGauge1},
        {form->Label4, form->CGauge2},
    };
    for (const auto& [caption, field] : captions) {
        const std::string name = text(caption->objectName());
        EXPECT_EQ(caption->parentWidget(), field->parentWidget()) << name;
        EXPECT_EQ(caption->y(), field->y() - 16) << name;
        EXPECT_EQ(caption->height(), 13) << name;
        EXPECT_GE(caption->width(), field->width()) << name;
        EXPECT_LE(std::abs(2 * caption->x() + caption->width() - 2 * field->x() - field->width()),
                  1)
            << name;
        EXPECT_TRUE(caption->alignment() & Qt::AlignHCenter) << name;
        EXPECT_GE(caption->width(), caption->sizeHint().width()) << name << " is clipped";
    }
}

TEST_F(MainWindow, SizesTheFreeCaptionsToTheirTexts) {
    for (const QLabel* caption : {form->Label17, form->Label19, form->Label20}) {
        EXPECT_EQ(caption->width(), caption->sizeHint().width()) << text(caption->objectName());
    }
    EXPECT_EQ(form->Label17->pos(), QPoint(232, 8));
    EXPECT_EQ(form->Label19->pos(), QPoint(8, 144));
    EXPECT_EQ(form->Label20->pos(), QPoint(8, 168));
    EXPECT_TRUE(form->Label18->alignment() & Qt::AlignRight);
}

TEST_F(MainWindow, ShowsEveryCaptionAsDesigned) {
    const std::vector<std::pair<const QLabel*, const char*>> labels = {
        {form->Label1, "Masa"},
        {form->Label13, "Własna"},
        {form->Label14, "Wirująca"},
        {form->Label8, "Nacisk"},
        {form->Label16, "N/Q"},
        {form->Label21, "Siłowniki"},
        {form->Label22, "Średnica"},
        {form->Label12, "Ciśnienie"},
        {form->Label24, "Łożyska"},
        {form->Label6, "Ilość osi"},
        {form->Label23, "Dźwignia"},
        {form->Label5, "Przekładnia"},
        {form->Label9, "Sprawność"},
        {form->Label25, "Materiał"},
        {form->Label7, "Klocki/oś"},
        {form->Label11, "Sprężyna"},
        {form->Label15, "Nastawiacz"},
        {form->Label10, "Zapadka"},
        {form->Label3, "Przewód hamulcowy"},
        {form->Label4, "Siłownik hamulcowy"},
        {form->Label17, "Intensywność hamowania:"},
        {form->Label2, "Prędkość"},
        {form->Label19, "Postęp"},
        {form->Label20, "Ogólem"},
    };
    for (const auto& [label, caption] : labels) {
        EXPECT_EQ(text(label->text()), caption) << text(label->objectName());
    }
    const QStringList tabs = {qs("Pojazd"), qs("Testy"), qs("Wyniki"), qs("Różne")};
    ASSERT_EQ(form->TabControl1->count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(form->TabControl1->tabText(i), tabs[i]);
        EXPECT_EQ(form->TabControl1->tabRect(i).width(), 92);
    }
    EXPECT_EQ(text(form->Button2->text()), "412Za — P");
    EXPECT_EQ(text(form->Button3->text()), "412Za — Ł");
    EXPECT_EQ(text(form->Button33->text()), "111A");
    EXPECT_EQ(text(form->CheckBox3->text()), "R");
    EXPECT_EQ(text(form->CheckBox2->text()), "Czyść");
    EXPECT_EQ(text(form->CheckBox1->text()), "Wykres");
    EXPECT_EQ(form->ComboBox1->itemText(0), qs("Toczne"));
    EXPECT_EQ(form->ComboBox1->itemText(1), qs("Ślizgowe"));
    EXPECT_EQ(form->ComboBox2->itemText(0), qs("P10 Bg"));
    EXPECT_EQ(form->ComboBox2->itemText(1), qs("P10 Bgu"));
}

TEST_F(MainWindow, AtFirstAppearanceShowsTheVehicleSheetWithItsDefaults) {
    EXPECT_EQ(form->TabControl1->currentIndex(), 0);
    EXPECT_FALSE(form->Panel1->isHidden());
    EXPECT_TRUE(form->Panel2->isHidden());
    EXPECT_TRUE(form->Panel3->isHidden());
    for (const SheetFieldInfo& info : sheetFields()) {
        EXPECT_EQ(text(form->sheetEdit(info.field)->text()), info.defaultText) << info.key;
    }
    EXPECT_EQ(text(form->Edit8->text()), "488,8");
    EXPECT_EQ(text(form->Edit16->text()), "62,3%");
    EXPECT_TRUE(showsNormalColours(*form));
    EXPECT_EQ(text(form->ComboBox1->currentText()), "Toczne");
    EXPECT_EQ(text(form->ComboBox2->currentText()), "P10 Bg");
    EXPECT_FALSE(form->CheckBox3->isChecked());
}

TEST_F(MainWindow, AtFirstAppearanceShowsTheTestPageAtRest) {
    EXPECT_EQ(text(form->Edit2->text()), "100");
    EXPECT_TRUE(form->CheckBox2->isChecked());
    EXPECT_FALSE(form->CheckBox1->isChecked());
    EXPECT_EQ(text(form->Label18->text()), "0%");
    EXPECT_EQ(form->CGauge1->progress(), 500);
    EXPECT_EQ(form->CGauge1->maxValue(), 1000);
    EXPECT_EQ(form->CGauge2->progress(), 0);
    EXPECT_EQ(form->CGauge2->maxValue(), 1000);
    EXPECT_EQ(text(form->Button1->text()), "Test");
    EXPECT_TRUE(form->Button1->isEnabled());
    for (const QProgressBar* bar : {form->ProgressBar1, form->ProgressBar2}) {
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 100);
        EXPECT_EQ(bar->value(), 0);
        EXPECT_FALSE(bar->isEnabled());
    }
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(form->Memo1->isReadOnly());
    EXPECT_EQ(form->Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(form->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(form->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(MainWindow, IsBuiltHiddenWithTheInitialStatusLineAsTitle) {
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(text(form->windowTitle()),
              "Welkor 0.1  t: 0,00; v: 100,00; l: 0,00; p: 5,00; s: 0,00");
}

TEST_F(MainWindow, HasAFixedClientAreaAndNoMaximizeButton) {
    EXPECT_EQ(form->size(), QSize(417, 241));
    EXPECT_EQ(form->minimumSize(), QSize(417, 241));
    EXPECT_EQ(form->maximumSize(), QSize(417, 241));
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowCloseButtonHint);
}

// "Intensywność hamowania:" and the intensity at its right keep a gap, and
// the value shows whole, up to three digits.
TEST_F(MainWindow, TheBrakingIntensityNeverTouchesItsCaption) {
    const QFontMetrics captionMetrics(form->Label17->font());
    const int captionEnd =
        form->Label17->x() + captionMetrics.horizontalAdvance(form->Label17->text());
    for (const char* value : {"0%", "62%", "100%", "113%", "999%"}) {
        form->Label18->setText(qs(value));
        const QFontMetrics metrics(form->Label18->font());
        const int width = metrics.horizontalAdvance(form->Label18->text());
        const QRect shown = form->Label18->geometry();
        EXPECT_LE(width, shown.width()) << value << " is clipped";
        EXPECT_GE(shown.right() + 1 - width, captionEnd + 3) << value << " touches the caption";
    }
}

// Every field of the vehicle page, the R switch and the two results say
// what they mean, with the unit where there is one.
TEST_F(MainWindow, ExplainsEveryFieldOfTheVehiclePageInATooltip) {
    for (const SheetFieldInfo& info : sheetFields()) {
        const QString tip = form->sheetEdit(info.field)->toolTip();
        EXPECT_FALSE(tip.isEmpty()) << info.key;
        EXPECT_EQ(tip, fieldTip(info.field)) << info.key;
    }
    EXPECT_EQ(form->Edit1->toolTip(), qs("Masa pojazdu z ładunkiem [t]"));
    EXPECT_TRUE(form->Edit12->toolTip().endsWith(qs("[bar]")));
    EXPECT_TRUE(form->Edit8->toolTip().contains(qs("[kN]")));
    EXPECT_TRUE(form->Edit16->toolTip().contains(qs("85 %")));
    EXPECT_FALSE(form->CheckBox3->toolTip().isEmpty());
}

TEST_F(MainWindow, IsCentredOnTheDesktopWhenFirstShownAndStaysWhereItIsMoved) {
    form->show();
    const QRect desktop = form->screen()->virtualGeometry();
    EXPECT_LE(std::abs(form->frameGeometry().center().x() - desktop.center().x()), 1);
    EXPECT_LE(std::abs(form->frameGeometry().center().y() - desktop.center().y()), 1);
    form->hide();
    form->move(10, 20);
    form->show();
    EXPECT_EQ(form->pos(), QPoint(10, 20));
}

TEST_F(MainWindow, DrawsItsTextInAnElevenPixelFontWithThePolishLetters) {
    const QFontInfo info(form->font());
    EXPECT_EQ(info.pixelSize(), 11);
    const QFontMetrics metrics(form->font());
    for (const QChar letter : qs("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ—")) {
        EXPECT_TRUE(metrics.inFont(letter)) << text(QString(letter));
    }
    EXPECT_EQ(form->Edit16->font(), form->font());
}

TEST_F(MainWindow, KeepsTheDesignKeyboardOrder) {
    const std::vector<std::string> expected = {
        "TabControl1", "Edit3",   "Edit4",   "Edit11", "Edit12",    "Edit13",    "Edit14",
        "Edit1",       "Edit5",   "Edit6",   "Edit7",  "Edit9",     "Edit10",    "ComboBox1",
        "ComboBox2",   "Edit8",   "Edit15",  "Edit16", "Edit17",    "CheckBox3", "Button2",
        "Button33",    "Button3", "Button1", "Edit2",  "CheckBox1", "CheckBox2", "Memo1",
    };
    std::vector<std::string> named;
    for (const auto& [name, control] : namedControls(*form)) {
        named.emplace_back(name);
    }
    std::vector<std::string> order;
    QWidget* widget = form->TabControl1;
    do {
        const std::string name = text(widget->objectName());
        if ((widget->focusPolicy() & Qt::TabFocus) &&
            std::find(named.begin(), named.end(), name) != named.end()) {
            order.push_back(name);
        }
        widget = widget->nextInFocusChain();
    } while (widget != form->TabControl1 && order.size() < 100);
    EXPECT_EQ(order, expected);
}

TEST_F(MainWindow, EachTabShowsItsOwnPageOnly) {
    const std::vector<const QWidget*> pages = {form->Panel1, form->Panel2, form->Panel3,
                                               form->Panel4};
    for (int tab : {3, 1, 2, 0}) {
        clickTab(*form, tab);
        EXPECT_EQ(form->TabControl1->currentIndex(), tab);
        for (int page = 0; page < 4; ++page) {
            EXPECT_EQ(pages[page]->isHidden(), page != tab) << "tab " << tab << ", page " << page;
        }
    }
}

TEST_F(MainWindow, SwitchingPagesKeepsTheResultsLogAndItsScrollPosition) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    clickTab(*form, 2);
    for (int line = 0; line < 60; ++line) {
        form->Memo1->appendPlainText(QString::number(line) + qs("\t648,92\t40,22"));
    }
    QScrollBar* scroll = form->Memo1->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 20);
    scroll->setValue(17);
    const QString log = form->Memo1->toPlainText();

    clickTab(*form, 1);
    EXPECT_TRUE(form->Panel3->isHidden());
    clickTab(*form, 2);
    EXPECT_FALSE(form->Panel3->isHidden());
    EXPECT_EQ(form->Memo1->toPlainText(), log);
    EXPECT_EQ(scroll->value(), 17);
}

TEST_F(MainWindow, SwitchingPagesChangesNothingOnThem) {
    replaceByTyping(form->Edit1, qs("21"));
    form->Edit2->setText(qs("50"));
    clickTab(*form, 1);
    clickTab(*form, 3);
    clickTab(*form, 0);
    EXPECT_EQ(text(form->Edit1->text()), "21");
    EXPECT_EQ(text(form->Edit16->text()), "237,3%");
    EXPECT_EQ(text(form->Edit2->text()), "50");
}

}  // namespace
}  // namespace welkor::testing_ui
