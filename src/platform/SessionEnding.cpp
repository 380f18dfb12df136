#include "platform/SessionEnding.h"

#include <X11/ICE/ICElib.h>
#include <X11/ICE/ICEconn.h>
#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

// The ICE connections of the process, as libICE reports them.
std::vector<IceConn>& openConnections()
{
    static std::vector<IceConn> open;
    return open;
}

void watchConnection(IceConn connection, IcePointer, Bool opening, IcePointer*)
{
    std::vector<IceConn>& open = openConnections();
    if (opening)
        open.push_back(connection);
    else
        open.erase(std::remove(open.begin(), open.end(), connection), open.end());
}

// The head of libSM's client connection: libSM marks a save and a shutdown
// under way there, and Qt's client sets both before it hands the save to the
// program (its save callback runs before libSM's own marks).
struct SessionClientHead {
    unsigned int saveYourselfInProgress : 1;
    unsigned int shutdownInProgress : 1;
};

// The session client on connection, when the XSMP protocol runs on it.
const SessionClientHead* sessionClientOn(IceConn connection)
{
    const int first = static_cast<unsigned char>(connection->his_min_opcode);
    const int last = static_cast<unsigned char>(connection->his_max_opcode);
    if (!connection->process_msg_info || first == 0)
        return nullptr;
    for (int opcode = first; opcode <= last; ++opcode) {
        const _IceProcessMsgInfo& info = connection->process_msg_info[opcode - first];
        if (info.in_use && !info.accept_flag && info.protocol && info.protocol->protocol_name &&
            std::strcmp(info.protocol->protocol_name, "XSMP") == 0 && info.client_data)
            return static_cast<const SessionClientHead*>(info.client_data);
    }
    return nullptr;
}

} // namespace

namespace SessionEnding {

bool underWay()
{
    // Told at once of the connections already open (Qt opens the session's as
    // the application starts), then of each one opened or closed.
    static const bool watching = IceAddConnectionWatch(watchConnection, nullptr) != 0;
    if (!watching)
        return true;
    for (IceConn connection : openConnections())
        if (const SessionClientHead* client = sessionClientOn(connection))
            return client->shutdownInProgress;
    return true;
}

} // namespace SessionEnding
