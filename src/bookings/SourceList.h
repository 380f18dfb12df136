#pragma once

#include <QString>

class AppContext;
class dlgSourceList;

// The booking source picker: the sources bookings already carry, narrowed by
// what is typed, or a new one. getSource is empty when the user left.
class SourceList
{
public:
    void initialise(AppContext& main);
    QString getSource() const { return m_source; }

private:
    void fillSources();

    AppContext* m_main = nullptr;
    dlgSourceList* m_window = nullptr;
    QString m_source;
};
