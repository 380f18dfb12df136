#pragma once

#include <QtGlobal>

class AppContext;
class QLabel;
class dlgClientDelete;

// Retiring a client: choose the client and its replacement, then move every
// reference over and mark the old client retired.
class ClientDelete {
public:
    void initialise(AppContext& main);

private:
    void choose(qint32& key, QLabel* label);
    // After a refusal: a choice no longer there or active is dropped, the
    // other shown as it is now.
    void recheck(qint32& key, QLabel* label);
    void retire();

    AppContext* m_main = nullptr;
    dlgClientDelete* m_window = nullptr;
    qint32 m_retireKey = 0;
    qint32 m_replaceKey = 0;
};
