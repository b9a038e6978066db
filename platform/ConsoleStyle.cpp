// Fusion style with the console's dark palette.
#include "platform/ConsoleStyle.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

// Installs the Fusion style for the whole application, which takes ownership of it, and then one
// palette in which window, base, text, button and accent colours are each shared by related roles;
// if the style cannot be created, the palette is still applied to the current one.
void ApplyConsoleStyle()
{
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);

    const QColor window(0x1b, 0x1f, 0x24), base(0x12, 0x14, 0x17), text(0xe6, 0xea, 0xee), button(0x2a, 0x30, 0x38),
        accent(0x2c, 0x8c, 0xd6), muted(0x7a, 0x84, 0x8f);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, accent);
    palette.setColor(QPalette::PlaceholderText, muted);
    // The two-argument setColor above fills the active, inactive and disabled groups alike, so
    // this override has to come after it.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, muted);
    QApplication::setPalette(palette);
}
