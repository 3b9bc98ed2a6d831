#pragma once

// The market list's next frame, done at once: it writes each row's newest push into its cells and
// paints what they changed. A round of pushes into the list ends with it, so that the round times
// its pushes on screen: left to the frame's timer, the rounds would outpace it, and a row's pushes
// of many rounds would be written once.

#include "ui/market/stocklistview.h"
#include "widgets/rowrepainttableview.h"

#include <QCoreApplication>
#include <QEvent>

inline void finishListFrame(Viroz::StockListView *list)
{
    list->flushPacedChanges();
    if (auto *frozen = qobject_cast<Viroz::RowRepaintTableView *>(list->frozenView()))
        frozen->flushPacedChanges();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}
