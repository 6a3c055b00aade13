/*
 * Tests reference counting in SmartPtr and the sharing of messages by MessageContainer. A
 * CountedMessage raises a caller's counter in its destructor, so each test can see when, and how
 * often, a shared object is deleted. Alongside that, the tests check count() after copies, moves,
 * assignments, resets and container operations.
 */
#include "MessageCan.h"
#include "MessageContainer.h"
#include "MessageStatus.h"
#include "SmartPtr.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// A message that counts its deletions.
struct CountedMessage : Message {
    // Stores a pointer to the caller's counter, which must outlive every SmartPtr holding the
    // message.
    explicit CountedMessage(int* deleted) : Message(MessageTypeCan), deleted(deleted) {}
    ~CountedMessage() override { ++*deleted; }
    int* deleted;
};

} // namespace

TEST(SmartPtr, CopiesMovesAndAssignmentsKeepTheCountEqualToTheSharers)
{
    int deleted = 0;
    {
        SmartPtr<Message> a(new CountedMessage(&deleted));
        EXPECT_EQ(a.count(), 1);
        SmartPtr<Message> b(a);
        EXPECT_EQ(a.count(), 2);
        // Moving hands over the reference without touching the count and leaves b without a block.
        SmartPtr<Message> c(std::move(b));
        EXPECT_EQ(a.count(), 2);
        EXPECT_FALSE(b);
        EXPECT_EQ(b.count(), 0);

        // Self-assignment, copying and moving, changes nothing.
        SmartPtr<Message>& same = c;
        // Both assignments guard against assigning to themselves. Without the guard in the move
        // assignment, a self-move would set c's block to null and release its reference.
        c = same;
        EXPECT_EQ(a.count(), 2);
        c = std::move(same);
        EXPECT_EQ(a.count(), 2);
        EXPECT_EQ(c.get(), a.get());

        SmartPtr<Message> empty;
        // c had a block and empty has none, so c releases its reference and ends with no block,
        // and the count falls to 1.
        c = empty; // assignment from a pointer without a block releases
        EXPECT_EQ(a.count(), 1);
        EXPECT_FALSE(c);
        EXPECT_EQ(deleted, 0);

        SmartPtr<Message> d(new CountedMessage(&deleted));
        // d held the only reference to its message, so adopting a's block deletes that message.
        d = a; // the other message goes with its last reference
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(a.count(), 2);
        d.reset();
        EXPECT_EQ(a.count(), 1);
    }
    // The first message goes when a leaves the scope, since d was reset, c was emptied and b was
    // moved from.
    EXPECT_EQ(deleted, 2);
}

TEST(SmartPtr, PointersWithoutBlockOrObjectAreHarmless)
{
    SmartPtr<Message> none;
    SmartPtr<Message> copy(none);
    EXPECT_EQ(copy.count(), 0);
    EXPECT_EQ(copy.get(), nullptr);

    // A null object still gets a block of its own with count 1, so its copies are counted like any
    // other.
    SmartPtr<Message> nullObject(nullptr); // a block of its own, no object
    {
        SmartPtr<Message> shared(nullObject);
        EXPECT_EQ(nullObject.count(), 2);
    }
    EXPECT_EQ(nullObject.count(), 1);

    MessageContainer container;
    // An entry without a block still counts in size but touches no count.
    container.addMessage(none);
    container.addMessage(nullObject);
    EXPECT_EQ(container.size(), 2u);
    EXPECT_EQ(nullObject.count(), 2);
    container.clear();
    EXPECT_EQ(nullObject.count(), 1);
}

TEST(SmartPtr, CopiesOnManyThreadsLeaveTheCountExact)
{
    int deleted = 0;
    SmartPtr<Message> shared(new CountedMessage(&deleted));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // Each closure captures shared by copy, adding one reference per thread. After every join
        // those references are gone, and the count must be back to exactly 1, which fails if any
        // concurrent increment or decrement was lost.
        threads.emplace_back([shared] {
            for (int i = 0; i < 20000; ++i) {
                SmartPtr<Message> copy(shared);
                SmartPtr<Message> other = copy;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(shared.count(), 1);
    EXPECT_EQ(deleted, 0);
    shared.reset();
    EXPECT_EQ(deleted, 1);
}

TEST(MessageContainer, NewContainerIsEmptyForAllInterfaces)
{
    MessageContainer container;
    EXPECT_EQ(container.size(), 0u);
    EXPECT_EQ(container.srcDest(), "All Interfaces");
    container.clear();
    EXPECT_EQ(container.size(), 0u);
    container.setSrcDest("can0");
    EXPECT_EQ(container.srcDest(), "can0");
}

TEST(MessageContainer, EntriesShareMessagesWithTheCaller)
{
    int deleted = 0;
    SmartPtr<Message> message(new CountedMessage(&deleted));
    MessageContainer container;
    container.setSrcDest("can1");
    container.addMessage(message);
    container.addMessage(message);
    EXPECT_EQ(container.size(), 2u);
    // One reference belongs to the caller and one to each entry, so adding the same pointer twice
    // adds two.
    EXPECT_EQ(message.count(), 3);
    EXPECT_EQ(container.messages().front().get(), container.messages().back().get());

    container.clear();
    EXPECT_EQ(container.size(), 0u);
    EXPECT_EQ(container.srcDest(), "can1"); // the name stays
    EXPECT_EQ(deleted, 0);                  // the caller still holds it
    message.reset();
    EXPECT_EQ(deleted, 1);
}

TEST(MessageContainer, OnlyReferencesGoWithTheContainer)
{
    int deleted = 0;
    {
        MessageContainer container;
        for (int i = 0; i < 3; ++i)
            container.addMessage(SmartPtr<Message>(new CountedMessage(&deleted)));
        // A status message frees its records through its virtual destructor.
        auto* status = new jnx::MessageStatus;
        status->records().push_back({"state", "bus off", "channel 1"});
        container.addMessage(SmartPtr<Message>(status));
        EXPECT_EQ(container.size(), 4u);
        EXPECT_EQ(container.messages().back()->type(), 13);
        EXPECT_EQ(deleted, 0);
    }
    // The container's destructor releases every entry. Only the three counted messages raise the
    // counter; the status message and its record are deleted along with them.
    EXPECT_EQ(deleted, 3);
}
