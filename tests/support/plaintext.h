#pragma once
// Finds outside text shown as markup: every label under a root whose text holds the given markup
// must show it as plain text, and every tooltip holding it must read back as that text.
#include <QLabel>
#include <QStringList>
#include <QTextDocumentFragment>
#include <QWidget>

namespace testing {

// A tooltip as Qt shows it: rich text read as its plain text, anything else as it stands.
inline QString shownToolTip(const QWidget *w)
{
    const QString tip = w->toolTip();
    return Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
}

struct MarkupFindings {
    int shown = 0;      // labels and tooltips that show the markup as the text it is
    QStringList wrong;  // those that would render it (object name and text)
};

inline MarkupFindings findMarkup(QWidget *root, const QString &markup)
{
    MarkupFindings out;
    QList<QWidget *> all = root->findChildren<QWidget *>();
    all.prepend(root);
    for (QWidget *w : std::as_const(all)) {
        if (auto *label = qobject_cast<QLabel *>(w); label && label->text().contains(markup)) {
            const bool rich = label->textFormat() == Qt::RichText
                || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
            if (rich)
                out.wrong << label->objectName() + QStringLiteral(": ") + label->text();
            else
                ++out.shown;
        }
        const QString tip = w->toolTip();
        if (tip.isEmpty())
            continue;
        const QString read = shownToolTip(w);
        if (read.contains(markup))
            ++out.shown;
        else if (tip.contains(markup))
            out.wrong << w->objectName() + QStringLiteral(" tooltip: ") + tip;
    }
    return out;
}

} // namespace testing
