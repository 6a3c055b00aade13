#pragma once
#include "Network/SocketSupport.h"
#include "Network/MsgHeader.h"
#include "Network/PackageReader.h"
#include "Network/SendQueue.h"

#include <string>

namespace ZOLT {
namespace Network {

// A stream connection carrying packages: a MsgHeader followed by its
// payload. Package reads never wait; package writes send what the socket
// takes at once and queue the rest (at most SendQueue::kMaxBlocks blocks),
// so bytes leave in the order the packages were written. One object belongs
// to one thread.
//
// The object owns its descriptor and closes it when destroyed. A copy gets a
// duplicate descriptor of its own and the bytes received but not yet taken,
// with an empty send queue. A new connection (connect, accept,
// setDescriptor) starts without the old connection's unread bytes and
// without the rest of a package begun on it.
class SocketTcp
{
public:
    SocketTcp();
    SocketTcp(const SocketTcp& other);
    SocketTcp& operator=(const SocketTcp& other);
    virtual ~SocketTcp();

    // The descriptor, -1 when there is none.
    int sd() const { return m_sd.get(); }
    bool isConnected() const { return m_connected; }

    // Takes ownership of an open stream descriptor and counts as connected.
    void setDescriptor(int sd);

    // The peer's dotted address once connected or accepted, or what
    // setName stored.
    const std::string& name() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    // Kept for the application.
    const std::string& clientName() const { return m_clientName; }
    void setClientName(const std::string& name) { m_clientName = name; }
    // Accepting stores the peer's address here as the raw socket-address
    // value (network byte order).
    unsigned long address() const { return m_address; }
    void setAddress(unsigned long address) { m_address = address; }

    // Connects (blocking) to a host-order IPv4 address; false for address 0.
    bool createTcpClientSocket(unsigned long address, int port);
    // Connects waiting at most timeoutMs.
    bool createTcpClientSocketNonBlock(unsigned long address, int port, unsigned int timeoutMs);
    // Closes the descriptor if there is one.
    void closeConnection();

    // Waits at most timeoutMs for data: 0 when none came, else the byte
    // count of one recv; -1 when the peer has closed or the connection
    // failed (the socket is then closed).
    int read(void* buffer, unsigned int size, unsigned int timeoutMs);

    // Writability of sd within timeoutMs: >0 ready, 0 not, -1 error.
    static int selectWrite(int sd, unsigned int timeoutMs);
    // 0 when sd cannot take data right now, else the result of one send.
    static int sendSocket(int sd, const void* data, unsigned long size, int flags);

    // Queues a copy of the bytes; false when nothing was queued.
    bool putDataToQueue(const void* data, unsigned int size);
    // Sends queued blocks, oldest first, as far as the socket takes them now.
    void sendPendingMessages();
    void clearQueue();
    // Queued blocks, and blocks dropped since the last enqueue found room.
    unsigned int bufferSize() const { return m_queue.size(); }
    unsigned int droppedCount() const { return m_queue.dropped(); }

    // Delivers at most one package into data (capacity bytes) and header
    // (its reserved field keeps its value): the package's code, or
    // kPackageNone when no whole package is there, or kPackageClosed when
    // the socket is not connected or the connection has just ended: the peer
    // closed, or it sent what cannot be a package for this reader (another
    // version, or a payload longer than capacity), whereupon the connection
    // is closed.
    int readPackage(void* data, unsigned int capacity, MsgHeader& header);
    // The same for a payload buffer of kMaxPackagePayload bytes, which holds
    // any package this reader accepts.
    int readPackage(void* data, MsgHeader& header);

    // Sends header (as given, version included) and header.length payload
    // bytes, or queues what the socket does not take now. 0 when sent or
    // queued; kPackageNone when refused (payload longer than
    // kMaxPackagePayload, or no memory to queue it); kPackageClosed when not
    // connected; kPackageSendFailed when the send failed (the package is lost).
    int writePackage(const void* data, const MsgHeader& header, unsigned int = 0);

private:
    friend class SocketTcpServer;

    bool connectTo(unsigned long address, int port, bool bounded, unsigned int timeoutMs);
    void startConnection(int sd);
    void setConnectionOptions();

    Descriptor m_sd;
    bool m_connected = false;
    std::string m_name;
    std::string m_clientName;
    unsigned long m_address = 0;
    SendQueue m_queue;
    PackageReader m_reader;
};

} // namespace Network
} // namespace ZOLT
