// About box: icon, name, version.
#include "app/CAboutDlg.h"

#include "platform/ArtworkIds.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "presets/Language.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

// Builds the whole box once: icon beside text in a row, that row above an OK button that accepts
// the dialog, and the size then fixed to fit.
CAboutDlg::CAboutDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("MVT330"));
    auto *icon = new QLabel(this);
    // 48 pixels on the screen, at its resolution.
    const qreal ratio = devicePixelRatioF();
    const QImage picture = ArtworkImage(ART_APP_ICON, ratio);
    // Without a picture the label stays empty and the box still opens.
    if (!picture.isNull()) {
        // Device pixels: at ratio 1.5 the side is 72, and setting the ratio on the pixmap below
        // makes it take 48 in the layout again.
        const int side = int(std::lround(48 * ratio));
        QPixmap pixmap = QPixmap::fromImage(picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        pixmap.setDevicePixelRatio(ratio);
        icon->setPixmap(pixmap);
    }
    auto *text = new QLabel(
        QStringLiteral("<b>MVT330</b> %1<br>DSP-Z3<br><br>Copyright (C) 2026").arg(QStringLiteral(MVT330_VERSION)),
        this);
    auto *ok = new QPushButton(QString::fromUtf8(CaptionsForLanguage(CurrentLanguageIdentifier()).ok), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addSpacing(12);
    row->addWidget(text, 1);
    auto *column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addWidget(ok, 0, Qt::AlignRight);
    // Comes last, since the size hint counts only what the layout already holds.
    setFixedSize(sizeHint());
}
