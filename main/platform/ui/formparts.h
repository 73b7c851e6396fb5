// Small builders of form data shared by the windows: a named panel and a
// layout without margins, as panels aligned to their parent's edges give.
#pragma once

#include <QFrame>
#include <QString>

namespace tovali {

inline QFrame* NewPanel(QWidget* parent, const char* name, QFrame::Shape shape = QFrame::NoFrame)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameShape(shape);
    return panel;
}

// A layout without margins or spacing.
template <typename Layout>
Layout* NewTightLayout(QWidget* parent)
{
    auto* layout = new Layout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

}  // namespace tovali
