#pragma once

#include "core/seccodemodel.h"

#include <QMetaType>
#include <QStyledItemDelegate>

Q_DECLARE_METATYPE(Viroz::SecCodeModel)

namespace Viroz {

// Paints one code-search row: code, name and a tag of the kind of entry. The row's
// SecCodeModel travels as a "KeyboardData" variant under kRole.
class KeyboardItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kRole = Qt::UserRole + 1;
    static constexpr int kRowHeight = 26;

    explicit KeyboardItemDelegate(QObject *parent = nullptr);

    // Registers the "KeyboardData" meta type; safe to call more than once.
    static void registerMetaType();
    // The tag shown at the right of a row of that security type.
    static QString typeTag(int securityType);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace Viroz
