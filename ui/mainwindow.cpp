#include "mainwindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <exception>

#include "chartwindow.h"
#include "decimalseparator.h"
#include "errorbox.h"
#include "errors.h"
#include "filespage.h"
#include "numberreader.h"
#include "presets.h"
#include "staticbrakeforce.h"
#include "statusline.h"
#include "tabstrip.h"
#include "windowplacement.h"

namespace welkor {

TForm1* Form1 = nullptr;

namespace {

// Client area at 96 pixels per inch.
constexpr int kClientWidth = 417;
constexpr int kClientHeight = 241;
constexpr int kTabWidth = 92;

// A stand-in for "MS Sans Serif" 8 pt (11 pixels at 96 dpi): fontconfig maps
// the name to DejaVu Sans; both fallbacks have every Polish letter. DejaVu
// Sans runs about a sixth wider than the design's font, so it is set
// semi-condensed (a condensed face where installed, else a synthesised
// one) to keep the captions within the design's widths.
QFont formFont() {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setStretch(QFont::SemiCondensed);
    return font;
}

// A page: a raised bevel inside a lowered one, one pixel each.
QFrame* makePage(QWidget* window, const char* name) {
    auto* page = new QFrame(window);
    page->setObjectName(QString::fromLatin1(name));
    page->setFrameStyle(QFrame::Box | QFrame::Sunken);
    page->setLineWidth(1);
    page->setMidLineWidth(0);
    page->setAutoFillBackground(true);
    page->setGeometry(8, 40, 401, 193);
    return page;
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent),
      decimalSeparator_(systemDecimalSeparator()),
      sheet_(*this),
      testPage_(*this),
      displays_(*this, longRun_) {
    // The result fields start with the results of the default sheet, as
    // stored; nothing is calculated before the first edit.
    lastStatic_.forceText = initialForceText(decimalSeparator_);
    lastStatic_.ratioText = initialRatioText(decimalSeparator_);
    lastStatic_.highlight = false;
    Form1 = this;

    // The design: the window, then the pages in their stacking order (the
    // vehicle page hidden), then the tab strip.
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setFont(formFont());
    setFixedSize(kClientWidth, kClientHeight);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    Panel2 = makePage(this, "Panel2");
    Panel3 = makePage(this, "Panel3");
    Panel4 = makePage(this, "Panel4");
    Panel1 = makePage(this, "Panel1");
    Panel1->setVisible(false);
    TabControl1 = new TabStrip(kTabWidth, this);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->setGeometry(8, 8, 401, 25);
    for (const char* tab : {"Pojazd", "Testy", "Wyniki", "Różne"}) {
        TabControl1->addTab(QString::fromUtf8(tab));
    }
    TabControl1->setCurrentIndex(0);
    buildVehiclePage();
    buildTestPage();
    buildResultsPage();
    buildFilesPage();
    buildChartControls();
    buildReportControls();
    chainTabOrder();

    setWindowTitle(QString::fromStdString(initialStatusLine(decimalSeparator_)));
    Button1->setText(QString::fromUtf8(kTestCaption));
    Button1->setEnabled(true);
    ComboBox1->setCurrentIndex(0);
    ComboBox2->setCurrentIndex(0);
    connectHandlers();
    FormCreate();
    files_->sheetStarted();
}

TForm1::~TForm1() {
    if (Form1 == this) {
        Form1 = nullptr;
    }
}

void TForm1::chainTabOrder() {
    QWidget* const order[] = {
        // the strip, then the pages in their order
        TabControl1, Edit3,   Edit4,     Edit11,     Edit12,     Edit13,       Edit14,
        Edit1,       Edit5,   Edit6,     Edit7,      Edit9,      Edit10,       ComboBox1,
        ComboBox2,   Edit8,   Edit15,    Edit16,     Edit17,     CheckBox3,    Button2,
        Button33,    Button3, Button1,   Edit2,      CheckBox1,  ProgressBar1, ProgressBar2,
        CheckBox2,   Memo1,   NewButton, OpenButton, SaveButton, SaveAsButton, ButtonChart,
    };
    for (std::size_t i = 1; i < std::size(order); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

void TForm1::connectHandlers() {
    for (const SheetFieldInfo& info : sheetFields()) {
        if (info.recalculates) {
            connect(sheetEdit(info.field), &QLineEdit::textChanged, this,
                    [this] { runHandler([this] { Edit5Change(); }); });
        }
    }
    Edit8->installEventFilter(this);
    Edit16->installEventFilter(this);
    connect(TabControl1, &QTabBar::currentChanged, this,
            [this] { runHandler([this] { TabControl1Change(); }); });
    connect(Button1, &QPushButton::clicked, this,
            [this] { runHandler([this] { Button1Click(); }); });
    // Enter in "Prędkość" starts the test as the button does.
    connect(Edit2, &QLineEdit::returnPressed, this,
            [this] { runHandler([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this,
            [this] { runHandler([this] { Button2Click(); }); });
    connect(Button3, &QPushButton::clicked, this,
            [this] { runHandler([this] { Button3Click(); }); });
    connect(Button33, &QPushButton::clicked, this,
            [this] { runHandler([this] { Button4Click(); }); });
}

void TForm1::FormCreate() {
    hide();  // start-up shows the window
    TabControl1Change();
}

void TForm1::TabControl1Change() {
    const int index = TabControl1->currentIndex();
    Panel1->setVisible(index == 0);
    Panel2->setVisible(index == 1);
    Panel3->setVisible(index == 2);
    Panel4->setVisible(index == 3);
}

void TForm1::Edit5Change() {
    lastStatic_ = computeStaticBrakeForce(sheet_, decimalSeparator_);
    const StaticResult& result = lastStatic_;
    Edit8->setText(QString::fromStdString(result.forceText));
    Edit16->setText(QString::fromStdString(result.ratioText));
    // A fallback "0%" is no ratio above 85 %: it shows in the normal colours.
    const bool highlight = result.highlight.value_or(false);
    const QPalette& window = palette();
    QPalette colours = Edit16->palette();
    colours.setColor(QPalette::Base,
                     window.color(highlight ? QPalette::Highlight : QPalette::Base));
    colours.setColor(QPalette::Text,
                     window.color(highlight ? QPalette::HighlightedText : QPalette::Text));
    Edit16->setPalette(colours);
    markFailedField(result.failure);
}

void TForm1::markFailedField(const std::optional<StaticFailure>& failure) {
    const std::optional<SheetField> field = failure ? failure->field : std::optional<SheetField>();
    if (markedField_ && markedField_ != field) {
        QLineEdit* edit = sheetEdit(*markedField_);
        edit->setPalette(QPalette());
        edit->setToolTip(fieldTip(*markedField_));
    }
    markedField_ = field;
    if (!field) {
        return;
    }
    // A light red of the palette's kind: a quarter red over the field's
    // own background, light on a light palette and dark on a dark one.
    QLineEdit* edit = sheetEdit(*field);
    const QColor base = palette().color(QPalette::Base);
    QPalette colours = edit->palette();
    colours.setColor(QPalette::Base,
                     QColor((3 * base.red() + 255) / 4, 3 * base.green() / 4, 3 * base.blue() / 4));
    edit->setPalette(colours);
    edit->setToolTip(QString::fromStdString(errorBoxMessage(failure->message)));
}

void TForm1::Button1Click() {
    const bool sweep = CheckBox1->isChecked();
    // What a report states of the run besides its stops, which the displays
    // keep.
    lastRunPage_.speed = testPage_.speedText();
    lastRunPage_.sweep = sweep;
    lastRunPage_.clear = testPage_.clearChecked();
    sheetChangedSinceRun_ = false;
    longRun_.begin();
    std::optional<RunEnd> end;
    std::exception_ptr failure;
    try {
        end = runBrakeTest(readRunInputs(sheet_, testPage_, decimalSeparator_), displays_);
    } catch (...) {
        failure = std::current_exception();
    }
    longRun_.end();
    // The stops that finished before an error stay in the log and the chart;
    // the error is the one reported.
    try {
        showRunInChart(sweep);
    } catch (...) {
        if (!failure) {
            throw;
        }
    }
    if (longRun_.closeRequested()) {
        close();  // the close box pressed during the run
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (end && end->error) {
        throw WelkorError(windowErrorMessage(*end->error));
    }
}

void TForm1::Button2Click() {
    applyPresetByKey("412Za-P");
}

void TForm1::Button3Click() {
    applyPresetByKey("412Za-L");
}

void TForm1::Button4Click() {
    applyPresetByKey("111A");
}

void TForm1::applyPresetByKey(const char* key) {
    // A preset writes over typed work: asked about first.
    if (!files_->maySetAside()) {
        return;
    }
    const Preset& preset = *findPreset(key);
    applyPreset(preset, sheet_, decimalSeparator_);
    files_->presetApplied(QString::fromUtf8(preset.caption));
}

QString TForm1::vehicleName() const {
    return files_->vehicleName();
}

void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) {
        decimalSeparator_ = systemDecimalSeparator();
        if (chartWindow_) {
            chartWindow_->setDecimalSeparator(decimalSeparator_);
        }
    }
    QWidget::changeEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (longRun_.running()) {
        // No question inside a run: it stops, then closes the window again.
        longRun_.requestClose();
        event->ignore();
        return;
    }
    bool mayClose = false;
    runHandler([&] { mayClose = files_->maySetAside(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TForm1::showEvent(QShowEvent* event) {
    if (!centred_ && !event->spontaneous()) {
        // Centred on the desktop at its first showing; later showings keep
        // the position it has.
        centred_ = true;
        centreOnDesktop(*this);
    }
    QWidget::showEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == Edit8 || watched == Edit16) && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto* edit = static_cast<QWidget*>(watched);
        if (mouse->button() == Qt::LeftButton &&
            edit->rect().contains(mouse->position().toPoint())) {
            runHandler([this] { Edit5Change(); });
        }
    }
    if (watched == Memo1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        runHandler([this] { ButtonChartClick(); });
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace welkor
