#pragma once
// How the document screens of the sales subsystem (the sales invoice, the
// retail counter) come up from the main menu: made on demand and prepared,
// then shown modally and maximised with the main window's workstation.
#include "data/session.h"
#include "kit/ui/mainwindow.h"
#include "kit/ui/msg.h"

#include <QWidget>

#include <exception>

namespace sales {

// A new form prepared by `prepare` (which may read the database) and freed
// when it closes; null after telling the user when preparing fails.
template <class Form, class Prepare>
Form *makeDocumentForm(QWidget *parent, Prepare prepare)
{
    auto *f = new Form(parent);
    try {
        prepare(*f);
    } catch (const std::exception &e) {
        kit::Msg::dbError(e);
        delete f;
        return nullptr;
    }
    f->setDeleteOnClose(true);
    return f;
}

// Shows a form made by makeDocumentForm (nothing when it is null) modally
// and maximised, with the logged-in workstation; true when shown.
template <class Form>
bool showDocumentForm(Form *f)
{
    if (!f) return false;
    if (kit::mainWindow()) {
        f->HOST = session().host;
        f->IP = session().ip;
    }
    f->setWindowState(f->windowState() | Qt::WindowMaximized);
    f->showModal();
    return true;
}

} // namespace sales
