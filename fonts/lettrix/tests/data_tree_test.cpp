// The tree under every list of the library: insertion at both ends and
// around siblings, exchange, deletion with descendants, deep copies.
#include "LettrixTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lettrixtest;

namespace {

// A path node carrying a name, so orders read as strings.
FT_DATA_STRUCT* named(const char* name)
{
    // snprintf cuts a name at FT_PATH_SIZE - 1 bytes and always writes a terminator, so nameOf can
    // read the payload back as a C string.
    FT_DATA_STRUCT* node = ftDataCreate(FT_DATA_PATH);
    std::snprintf(static_cast<char*>(node->payload), FT_PATH_SIZE, "%s", name);
    return node;
}

// Only meaningful for nodes made by named(); the payload is read as a null-terminated string.
std::string nameOf(const FT_DATA_STRUCT* node)
{
    return static_cast<const char*>(node->payload);
}

// Children forwards and backwards, checking every link on the way.
std::string order(const FT_DATA_STRUCT& parent)
{
    // The names are built twice, once following next from first and once following prev from last.
    // Every broken parent, prev or last link fails an EXPECT, but the returned string still
    // reflects the forward walk.
    std::string forwards, backwards;
    const FT_DATA_STRUCT* previous = nullptr;
    for (const FT_DATA_STRUCT* n = parent.first; n; n = n->next) {
        EXPECT_EQ(n->parent, &parent);
        // previous starts as null, so the first child must have a null prev.
        EXPECT_EQ(n->prev, previous);
        previous = n;
        forwards += nameOf(n);
    }
    // After the loop previous is the final child, or null for an empty parent, so this also checks
    // that last is null when there are no children.
    EXPECT_EQ(parent.last, previous);
    for (const FT_DATA_STRUCT* n = parent.last; n; n = n->prev)
        backwards.insert(0, nameOf(n));
    EXPECT_EQ(forwards, backwards);
    return forwards;
}

// Each ftDataDel unlinks the current first child, so root.first moves on until the parent is
// empty. The root itself is a stack object and is never deleted here.
void clear(FT_DATA_STRUCT& root)
{
    while (root.first)
        ftDataDel(root.first);
}

} // namespace

// Path nodes carry 512 bytes and the other three kinds carry exactly their struct's size. Every
// byte must be zero, and a fresh node has no parent.
TEST(FontDataTree, NodesGetZeroedPayloadsSizedByKind)
{
    const struct {
        int kind;
        int size;
    } kinds[] = {{FT_DATA_PATH, 512},
                 {FT_DATA_FAMILY, int(sizeof(FNT_FAMILY_STRUCT))},
                 {FT_DATA_FACE, int(sizeof(FNT_FACE_STRUCT))},
                 {FT_DATA_FONT, int(sizeof(FNT_CACHED_FONT_STRUCT))}};
    for (const auto& k : kinds) {
        FT_DATA_STRUCT* node = ftDataCreate(k.kind);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->kind, k.kind);
        EXPECT_EQ(node->payloadLength, k.size);
        const unsigned char* bytes = static_cast<const unsigned char*>(node->payload);
        // Comparing whole byte ranges as vectors makes a failure show which bytes are not zero.
        EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + k.size), std::vector<unsigned char>(size_t(k.size), 0));
        EXPECT_EQ(node->parent, nullptr);
        ftDataDel(node);
    }
    FT_DATA_STRUCT* unknown = nullptr;
    // An unknown kind still yields a node, but it has no payload and an error line is printed.
    // Deleting that node still returns 0.
    EXPECT_EQ(captureStdout([&] { unknown = ftDataCreate(9); }), "ftCreateData: Error unknown data type 9\n");
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->payload, nullptr);
    EXPECT_EQ(ftDataDel(unknown), 0);
}

TEST(FontDataTree, InsertionsPlaceNodesAndKeepFirstAndLast)
{
    // A zero-initialised struct is an empty parent: first and last are null.
    FT_DATA_STRUCT root = {};
    ASSERT_EQ(ftDataAppend(&root, named("A")), 0);
    EXPECT_EQ(order(root), "A");
    ASSERT_EQ(ftDataPush(&root, named("B")), 0);
    EXPECT_EQ(order(root), "BA");
    // A null sibling stands for the first child in both calls, so InsertAfter with null places D
    // second, not at the end.
    ASSERT_EQ(ftDataInsertBefore(&root, nullptr, named("C")), 0);  // before the first
    EXPECT_EQ(order(root), "CBA");
    ASSERT_EQ(ftDataInsertAfter(&root, nullptr, named("D")), 0);   // after the first
    EXPECT_EQ(order(root), "CDBA");
    ASSERT_EQ(ftDataInsertAfter(&root, root.last, named("E")), 0); // behind the last: new last
    EXPECT_EQ(order(root), "CDBAE");
    ASSERT_EQ(ftDataInsertBefore(&root, root.first, named("F")), 0);
    EXPECT_EQ(order(root), "FCDBAE");
    ASSERT_EQ(ftDataInsertBefore(&root, root.last, named("G")), 0);
    EXPECT_EQ(order(root), "FCDBAGE");
    // root.first->next is C at this point, so H lands between C and D.
    ASSERT_EQ(ftDataInsertAfter(&root, root.first->next, named("H")), 0);
    EXPECT_EQ(order(root), "FCHDBAGE");
    ASSERT_EQ(ftDataAppend(&root, named("I")), 0);
    EXPECT_EQ(order(root), "FCHDBAGEI");
    clear(root);
}

TEST(FontDataTree, EveryInsertionIntoAnEmptyParentMakesTheOnlyChild)
{
    using Insert = int (*)(FT_DATA_STRUCT*, FT_DATA_STRUCT*);
    // The lambdas capture nothing, so they convert to the plain function pointer type and all four
    // insertions can share one loop.
    const Insert inserts[] = {
        ftDataAppend,
        ftDataPush,
        [](FT_DATA_STRUCT* p, FT_DATA_STRUCT* n) { return ftDataInsertBefore(p, nullptr, n); },
        [](FT_DATA_STRUCT* p, FT_DATA_STRUCT* n) { return ftDataInsertAfter(p, nullptr, n); },
    };
    for (Insert insert : inserts) {
        // A fresh root on each pass gives every insertion an empty parent.
        FT_DATA_STRUCT root = {};
        FT_DATA_STRUCT* node = named("X");
        ASSERT_EQ(insert(&root, node), 0);
        EXPECT_EQ(root.first, node);
        EXPECT_EQ(root.last, node);
        EXPECT_EQ(node->prev, nullptr);
        EXPECT_EQ(node->next, nullptr);
        clear(root);
    }
}

TEST(FontDataTree, NullArgumentsAreRefused)
{
    FT_DATA_STRUCT root = {};
    FT_DATA_STRUCT* node = named("A");
    // Each call with a null parent or node returns -1 and links nothing, so root stays empty and
    // node is later freed alone. Deleting null returns 0, and copying null returns null.
    EXPECT_EQ(ftDataAppend(nullptr, node), -1);
    EXPECT_EQ(ftDataAppend(&root, nullptr), -1);
    EXPECT_EQ(ftDataPush(nullptr, node), -1);
    EXPECT_EQ(ftDataInsertBefore(nullptr, nullptr, node), -1);
    EXPECT_EQ(ftDataInsertAfter(&root, nullptr, nullptr), -1);
    EXPECT_EQ(ftDataSwap(nullptr, node), -1);
    EXPECT_EQ(ftDataCopy(nullptr), nullptr);
    EXPECT_EQ(ftDataDel(nullptr), 0);
    EXPECT_EQ(root.first, nullptr);
    ftDataDel(node);
}

TEST(FontDataTree, SwapExchangesOnlyDirectNeighboursInOrder)
{
    FT_DATA_STRUCT root = {};
    for (const char* n : {"A", "B", "C"})
        ftDataAppend(&root, named(n));
    FT_DATA_STRUCT* a = root.first;
    FT_DATA_STRUCT* b = a->next;
    FT_DATA_STRUCT* c = b->next;
    // ftDataSwap(x, y) exchanges the two only when y directly follows x; any other pair returns 0
    // and leaves the order as it was.
    EXPECT_EQ(ftDataSwap(a, b), 0);
    EXPECT_EQ(order(root), "BAC");
    // After the first swap a is second and c third, so c follows a and they exchange: BAC becomes
    // BCA.
    EXPECT_EQ(ftDataSwap(a, c), 0);
    EXPECT_EQ(order(root), "BCA");
    EXPECT_EQ(ftDataSwap(b, a), 0);  // a does not follow b
    EXPECT_EQ(order(root), "BCA");
    EXPECT_EQ(ftDataSwap(a, b), 0);  // b does not follow a
    EXPECT_EQ(order(root), "BCA");
    clear(root);
}

TEST(FontDataTree, DeletingUnlinksFromAnyPlaceWithAllDescendants)
{
    FT_DATA_STRUCT root = {};
    for (const char* n : {"A", "B", "C", "D"})
        ftDataAppend(&root, named(n));
    // Grandchildren below B: ASan's leak check sees anything left behind.
    FT_DATA_STRUCT* b = root.first->next;
    ftDataAppend(b, named("b1"));
    // b->first is b1, so b11 becomes a grandchild of B.
    ftDataAppend(b->first, named("b11"));
    ftDataAppend(b, named("b2"));
    // Deleting B also frees b1, b11 and b2, and its siblings A and C become linked to each other.
    EXPECT_EQ(ftDataDel(b), 0);
    EXPECT_EQ(order(root), "ACD");
    // Deleting the first, then the last, then the only child moves the parent's first and last
    // each time. Both end up null, so no clear() is needed.
    EXPECT_EQ(ftDataDel(root.first), 0);
    EXPECT_EQ(order(root), "CD");
    EXPECT_EQ(ftDataDel(root.last), 0);
    EXPECT_EQ(order(root), "C");
    EXPECT_EQ(ftDataDel(root.first), 0);
    EXPECT_EQ(root.first, nullptr);
    EXPECT_EQ(root.last, nullptr);
}

TEST(FontDataTree, CopyIsDeepAndUnlinked)
{
    FT_DATA_STRUCT root = {};
    // The tree is a family with two faces, each with one child face that holds a size: style 2
    // gets size 20 and style 4 gets size 40.
    FT_DATA_STRUCT* family = ftDataCreate(FT_DATA_FAMILY);
    std::snprintf(ftiFamily(family)->name, FT_NAME_SIZE, "Family");
    ftiFamily(family)->styles = 6;
    ftDataAppend(&root, family);
    for (int style : {2, 4}) {
        FT_DATA_STRUCT* face = ftDataCreate(FT_DATA_FACE);
        ftiFace(face)->style = style;
        ftDataAppend(family, face);
        FT_DATA_STRUCT* size = ftDataCreate(FT_DATA_FACE);
        ftiFace(size)->size = style * 10;
        ftDataAppend(face, size);
    }
    // The family has a parent and no following sibling here, yet the copy must come back detached,
    // with a payload of its own and with its children and grandchildren pointing at copied
    // parents.
    FT_DATA_STRUCT* copy = ftDataCopy(family);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent, nullptr);
    EXPECT_EQ(copy->next, nullptr);
    EXPECT_NE(copy->payload, family->payload);
    EXPECT_STREQ(ftiFamily(copy)->name, "Family");
    EXPECT_EQ(ftiFamily(copy)->styles, 6);
    std::vector<int> copied;
    for (FT_DATA_STRUCT* s = copy->first; s; s = s->next) {
        EXPECT_EQ(s->parent, copy);
        ASSERT_NE(s->first, nullptr);
        EXPECT_EQ(s->first->parent, s);
        copied.push_back(ftiFace(s)->style);
        copied.push_back(ftiFace(s->first)->size);
    }
    // Values read in pair order confirm that children keep their order and each grandchild stays
    // under its own face.
    EXPECT_EQ(copied, (std::vector<int>{2, 20, 4, 40}));
    EXPECT_EQ(copy->last, copy->first->next);
    // The original is untouched by changes to the copy.
    ftiFace(copy->first)->style = 99;
    EXPECT_EQ(ftiFace(family->first)->style, 2);
    // The copy has no parent, so it is deleted on its own. clear() then frees the original
    // subtree.
    ftDataDel(copy);
    clear(root);
}
