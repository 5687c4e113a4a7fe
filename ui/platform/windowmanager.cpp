// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windowmanager.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace windowManager {

namespace {

// How long a window waits, before it is mapped, for the window manager's answer. Window
// managers that answer do so within a few milliseconds.
constexpr int answerMilliseconds = 250;

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t *connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name) {
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The atoms of one connection, interned at its first use.
struct Atoms {
    xcb_connection_t *owner = nullptr;
    xcb_atom_t extents = XCB_ATOM_NONE;
    xcb_atom_t request = XCB_ATOM_NONE;
    xcb_atom_t supported = XCB_ATOM_NONE;
};

const Atoms &atomsOf(xcb_connection_t *c) {
    static Atoms atoms;
    if (atoms.owner != c) {
        atoms = {c, atom(c, "_NET_FRAME_EXTENTS"), atom(c, "_NET_REQUEST_FRAME_EXTENTS"),
                 atom(c, "_NET_SUPPORTED")};
    }
    return atoms;
}

xcb_window_t nativeWindow(const QWidget *window) {
    return window->testAttribute(Qt::WA_WState_Created) ? xcb_window_t(window->internalWinId())
                                                        : xcb_window_t(XCB_WINDOW_NONE);
}

// _NET_FRAME_EXTENTS as the window manager left it on the window: left, right, top, bottom.
std::optional<QMargins> readExtents(xcb_connection_t *c, xcb_window_t window) {
    const xcb_atom_t extents = atomsOf(c).extents;
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4),
                               nullptr),
        &std::free);
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != 16) {
        return std::nullopt;
    }
    const auto *v = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

// Whether the running window manager lists the request among what it supports.
bool answersRequests(xcb_connection_t *c, xcb_window_t root) {
    const Atoms &atoms = atomsOf(c);
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, root, atoms.supported, XCB_ATOM_ATOM, 0, 4096), nullptr),
        &std::free);
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32) {
        return false;
    }
    const auto *list = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    const int n = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(list, list + n, atoms.request) != list + n;
}

xcb_window_t rootOf(xcb_connection_t *c, xcb_window_t window) {
    Reply<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
    return reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
}

// Waits among the X events Qt receives for the first exposure of one window: it is mapped and
// framed then, and not drawn yet. Where the window manager has not said by then what frame it
// put around the window (one that does not answer requests says it once the window is mapped),
// waits on for the first time it does.
class Watch : public QObject, public QAbstractNativeEventFilter {
public:
    Watch(QWidget *window, xcb_window_t native, std::function<void(QMargins)> framed)
        : QObject(window), window(window), native(native), framed(std::move(framed)) {
        setObjectName(QStringLiteral("frameWatch"));
        window->installEventFilter(this);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~Watch() override {
        if (QCoreApplication *app = QCoreApplication::instance()) {
            app->removeNativeEventFilter(this);
        }
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
        if (done || type != "xcb_generic_event_t") {
            return false;
        }
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const int kind = event->response_type & 0x7f;
        xcb_connection_t *c = connection();
        if (!c) {
            return false;
        }
        if (kind == XCB_EXPOSE &&
            static_cast<const xcb_expose_event_t *>(message)->window == native && !exposed) {
            exposed = true;
            tell(readExtents(c, native));
        } else if (kind == XCB_PROPERTY_NOTIFY && exposed) {
            const auto *property = static_cast<const xcb_property_notify_event_t *>(message);
            if (property->window == native && property->atom == atomsOf(c).extents &&
                property->state == XCB_PROPERTY_NEW_VALUE) {
                tell(readExtents(c, native));
            }
        }
        return false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == window && event->type() == QEvent::Hide) {
            finish();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Told before Qt handles the event, and at an exposure before Qt draws the window, so that
    // a window moved now is drawn at its place the first time.
    void tell(std::optional<QMargins> margins) {
        if (margins) {
            finish();
            if (window) {
                framed(*margins);
            }
        }
    }
    void finish() {
        done = true;
        deleteLater();
    }

    QPointer<QWidget> window;
    xcb_window_t native;
    std::function<void(QMargins)> framed;
    bool exposed = false;
    bool done = false;
};

} // namespace

bool blendsTranslucentWindows() {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return true;
    }
    xcb_connection_t *c = connection();
    if (!c) {
        return false;
    }
    int screen = 0;
    for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(c)); roots.rem;
         xcb_screen_next(&roots), ++screen) {
        const xcb_atom_t selection = atom(c, ("_NET_WM_CM_S" + std::to_string(screen)).c_str());
        Reply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr),
            &std::free);
        if (owner && owner->owner != XCB_WINDOW_NONE) {
            return true;
        }
    }
    return false;
}

std::optional<QMargins> frameExtents(const QWidget *window) {
    xcb_connection_t *c = connection();
    const xcb_window_t native = nativeWindow(window);
    if (!c || native == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    return readExtents(c, native);
}

std::optional<QMargins> askedFrameExtents(const QWidget *window) {
    if (auto known = frameExtents(window)) {
        return known;
    }
    xcb_connection_t *c = connection();
    const xcb_window_t native = nativeWindow(window);
    if (!c || native == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    const xcb_window_t root = rootOf(c, native);
    if (root == XCB_WINDOW_NONE || !answersRequests(c, root)) {
        return std::nullopt;
    }
    xcb_client_message_event_t request;
    std::memset(&request, 0, sizeof request);
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = native;
    request.type = atomsOf(c).request;
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&request));
    xcb_flush(c);
    QElapsedTimer waited;
    waited.start();
    do {
        if (auto answer = readExtents(c, native)) {
            return answer;
        }
        QThread::msleep(2);
    } while (waited.elapsed() < answerMilliseconds);
    return std::nullopt;
}

void whenFramed(QWidget *window, std::function<void(QMargins)> framed) {
    if (!connection() || nativeWindow(window) == XCB_WINDOW_NONE) {
        return;
    }
    delete window->findChild<Watch *>(QStringLiteral("frameWatch"), Qt::FindDirectChildrenOnly);
    new Watch(window, nativeWindow(window), std::move(framed));
}

} // namespace windowManager
