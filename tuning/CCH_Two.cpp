// The reference-channel dialog: six radio buttons in two columns, "OK" and "exit".
#include "tuning/CCH_Two.h"

#include "controls/Fonts.h"
#include "platform/UiText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int GROUP_COUNT = 4; // Front, Rear, All, Bass

// Per group: the channels 1..6 that can be chosen; the first is chosen at the start.
struct GroupChannels {
    int first, last;
};
constexpr GroupChannels GROUP_CHANNELS[GROUP_COUNT] = {
    {1, 2}, // Front
    {3, 4}, // Rear
    {1, 4}, // All
    {5, 6}, // Bass
};

// The template's 217 x 135 dialog units at the design font; the layout grows beyond it for
// longer texts.
constexpr int MIN_WIDTH = 326;
constexpr int MIN_HEIGHT = 200;

CCH_Two::Hook &askHook()
{
    static CCH_Two::Hook instance;
    return instance;
}

} // namespace

CCH_Two::CCH_Two(QWidget *parent, int group) : QDialog(parent), group_(group)
{
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    setWindowTitle(UiText(TXT_BENCHMARK_QUESTION));
    // The face the pages use, so that the three languages look as they do on the skin.
    setFont(consoleFont(QStringLiteral("微软雅黑"), 13));
    setMinimumSize(MIN_WIDTH, MIN_HEIGHT);
    // The standard indicators nearly vanish on the dark palette: a light ring, and the accent
    // blue for the chosen channel.
    setStyleSheet(QStringLiteral(
        "QRadioButton::indicator { width: 12px; height: 12px; border-radius: 7px;"
        " border: 1px solid #9aa4af; background: #121417; }"
        "QRadioButton::indicator:checked { border-color: #2c8cd6; background: qradialgradient(cx: 0.5, cy: 0.5,"
        " radius: 0.5, fx: 0.5, fy: 0.5, stop: 0 #2c8cd6, stop: 0.5 #2c8cd6, stop: 0.62 #121417, stop: 1 #121417); }"
        "QRadioButton::indicator:disabled { border-color: #3a414a; }"));

    auto *question = new QLabel(UiText(TXT_BENCHMARK_QUESTION), this);
    question->setWordWrap(true);

    // CH1, CH3, CH5 on the left; CH2, CH4, CH6 on the right.
    auto *choices = new QGridLayout;
    choices->setHorizontalSpacing(24);
    choices->setVerticalSpacing(10);
    for (int i = 0; i < 6; ++i) {
        auto *radio = new QRadioButton(ChoiceText(i + 1), this);
        radio->setEnabled(IsChoiceEnabled(i + 1));
        connect(radio, &QRadioButton::toggled, this, [this, i](bool checked) {
            if (checked)
                choice_ = i + 1;
        });
        choices->addWidget(radio, i / 2, i % 2);
        radios_[size_t(i)] = radio;
    }

    auto *ok = new QPushButton(UiText(TXT_OK), this);
    auto *exit = new QPushButton(UiText(TXT_EXIT), this);
    ok->setDefault(true);
    ok->setMinimumWidth(80);
    exit->setMinimumWidth(80);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(exit);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(14);
    layout->addWidget(question);
    layout->addLayout(choices);
    layout->addStretch(1);
    layout->addLayout(buttons);

    if (group_ >= 0 && group_ < GROUP_COUNT)
        SetChoice(GROUP_CHANNELS[group_].first);
}

QString CCH_Two::ChoiceText(int channel)
{
    if (channel < 1 || channel > 6)
        return {};
    return QString::asprintf(Text(TXT_BASIS_CHANNEL), channel, Text(TXT_FIRST_CHANNEL_NAME + channel - 1));
}

void CCH_Two::SetChoice(int channel)
{
    if (!IsChoiceEnabled(channel))
        return;
    radios_[size_t(channel - 1)]->setChecked(true);
    choice_ = channel;
}

bool CCH_Two::IsChoiceEnabled(int channel) const
{
    if (group_ < 0 || group_ >= GROUP_COUNT)
        return false;
    const GroupChannels &g = GROUP_CHANNELS[group_];
    return channel >= g.first && channel <= g.last;
}

int CCH_Two::Ask(QWidget *parent, int group)
{
    CCH_Two dialog(parent, group);
    if (askHook())
        return askHook()(dialog);
    return dialog.exec() == QDialog::Accepted ? dialog.Choice() : 0;
}

void CCH_Two::SetHook(Hook hook)
{
    askHook() = std::move(hook);
}
