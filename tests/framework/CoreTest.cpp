// Run-time class records, exceptions and rectangle arithmetic.
#include <gtest/gtest.h>

#include "framework/Archive.h"
#include "framework/Collections.h"
#include "framework/Core.h"
#include "framework/Geometry.h"

namespace {

// Checks the framework's base layer against a small class family made for the purpose. CCoreShape,
// CCoreCircle and CCoreStoredCircle form one chain below CObject, each declared with a stronger
// macro than its base, and CCoreUnrelated sits beside them. The run-time class tests use these
// records for derivation, creation by name and serialization. The exception tests throw through
// the AfxThrow helpers and release what they catch, and the rectangle tests compare computed edges
// with known results.
class CCoreShape : public CObject
{
    // Gives the class a run-time record but no way to create an object from it, which the creation
    // test below depends on.
    DECLARE_DYNAMIC(CCoreShape)
};
IMPLEMENT_DYNAMIC(CCoreShape, CObject)

class CCoreCircle : public CCoreShape
{
    // Adds creation through the record, yet leaves the class not serializable.
    DECLARE_DYNCREATE(CCoreCircle)
};
IMPLEMENT_DYNCREATE(CCoreCircle, CCoreShape)

class CCoreStoredCircle : public CCoreCircle
{
    // Adds serialization on top of creation. The schema number 1 given to IMPLEMENT_SERIAL is
    // checked below.
    DECLARE_SERIAL(CCoreStoredCircle)
};
IMPLEMENT_SERIAL(CCoreStoredCircle, CCoreCircle, 1)

class CCoreUnrelated : public CObject
{
    DECLARE_DYNCREATE(CCoreUnrelated)
};
IMPLEMENT_DYNCREATE(CCoreUnrelated, CObject)

TEST(RuntimeClass, DerivationFollowsTheBaseChain)
{
    struct Case
    {
        CRuntimeClass* cls;
        CRuntimeClass* base;
        // Covers a class against itself, which counts as derived, then its direct and distant
        // bases. The reversed pairs and the siblings must give FALSE.
        BOOL derived;
    } cases[] = {
        {RUNTIME_CLASS(CCoreStoredCircle), RUNTIME_CLASS(CCoreStoredCircle), TRUE},
        {RUNTIME_CLASS(CCoreStoredCircle), RUNTIME_CLASS(CCoreCircle), TRUE},
        {RUNTIME_CLASS(CCoreStoredCircle), RUNTIME_CLASS(CCoreShape), TRUE},
        {RUNTIME_CLASS(CCoreStoredCircle), RUNTIME_CLASS(CObject), TRUE},
        {RUNTIME_CLASS(CCoreCircle), RUNTIME_CLASS(CCoreStoredCircle), FALSE},
        {RUNTIME_CLASS(CCoreShape), RUNTIME_CLASS(CCoreUnrelated), FALSE},
        {RUNTIME_CLASS(CObject), RUNTIME_CLASS(CCoreShape), FALSE},
        {RUNTIME_CLASS(CArchiveException), RUNTIME_CLASS(CException), TRUE},
        {RUNTIME_CLASS(CFileException), RUNTIME_CLASS(CArchiveException), FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.cls->IsDerivedFrom(c.base), c.derived) << c.cls->m_lpszClassName << " from " << c.base->m_lpszClassName;
        // Null for a class that cannot be created, such as CCoreShape; such rows test the record
        // alone.
        CObject* pOb = c.cls->CreateObject();
        if (pOb != nullptr) {
            // The object finds its class through its own GetRuntimeClass, so this has to agree
            // with the answer of the record.
            EXPECT_EQ(pOb->IsKindOf(c.base), c.derived) << "IsKindOf disagrees for " << c.cls->m_lpszClassName;
            // The caller owns an object made by CreateObject.
            delete pOb;
        }
    }
}

TEST(RuntimeClass, CreatesObjectsByNameOnlyForCreatableClasses)
{
    struct Case
    {
        const char* name;
        // A class that is known but not creatable is still found by name, so lookup and creation
        // are expected separately. CObject and CCoreShape are such cases.
        CRuntimeClass* expectedClass;
        bool creatable;
    } cases[] = {
        {"CCoreStoredCircle", RUNTIME_CLASS(CCoreStoredCircle), true},
        {"CCoreCircle", RUNTIME_CLASS(CCoreCircle), true},
        {"CCoreShape", RUNTIME_CLASS(CCoreShape), false},
        {"CObject", RUNTIME_CLASS(CObject), false},
        {"CStringList", RUNTIME_CLASS(CStringList), true},
        {"ccorecircle", nullptr, false},
        {"CCoreCircleX", nullptr, false},
        {"", nullptr, false},
    };
    for (const Case& c : cases) {
        // Names must match exactly: a different case, an extra letter or an empty name finds
        // nothing.
        EXPECT_EQ(CRuntimeClass::FromName(c.name), c.expectedClass) << "lookup of \"" << c.name << "\"";
        CObject* pOb = CRuntimeClass::CreateObject(c.name);
        EXPECT_EQ(pOb != nullptr, c.creatable) << "creation of \"" << c.name << "\"";
        if (pOb != nullptr) {
            EXPECT_EQ(pOb->GetRuntimeClass(), c.expectedClass) << "\"" << c.name << "\" created the wrong class";
            delete pOb;
        }
    }
}

TEST(RuntimeClass, OnlySerialClassesAreSerializable)
{
    // Being the base of a serializable class does not make CCoreCircle serializable itself.
    CCoreCircle circle;
    CCoreStoredCircle stored;
    EXPECT_FALSE(circle.IsSerializable());
    EXPECT_TRUE(stored.IsSerializable());
    EXPECT_EQ(RUNTIME_CLASS(CCoreStoredCircle)->m_wSchema, 1u);
    EXPECT_STREQ(RUNTIME_CLASS(CCoreStoredCircle)->m_lpszClassName, "CCoreStoredCircle");
}

TEST(Exceptions, CatcherDeletesThemAndTheyCarryTheirCause)
{
    try {
        // Framework exceptions are thrown as pointers. The catcher has to release them with Delete
        // rather than the delete operator, because some, like the memory exception, are not on the
        // heap.
        AfxThrowArchiveException(CArchiveException::badSchema, "layout");
        FAIL() << "nothing thrown";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::badSchema);
        EXPECT_STREQ((LPCSTR)e->m_strFileName, "layout");
        char sz[128];
        // The size passed is that of the whole buffer, so the message has to fit in it with its
        // nul.
        EXPECT_TRUE(e->GetErrorMessage(sz, sizeof(sz)));
        EXPECT_GT(strlen(sz), 0u);
        e->Delete();
    }

    // The memory exception is static: deleting it twice must be harmless.
    for (int i = 0; i < 2; i++) {
        try {
            AfxThrowMemoryException();
        } catch (CException* e) {
            // Caught through the base class, so the real type is checked by its run-time record.
            EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CMemoryException)));
            e->Delete();
        }
    }

    try {
        AfxThrowNotSupportedException();
    } catch (CException* e) {
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CNotSupportedException)));
        e->Delete();
    }
}

TEST(Exceptions, FileErrorsMapToCauses)
{
    struct Case
    {
        LONG osError;
        int cause;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
        {ERROR_PATH_NOT_FOUND, CFileException::badPath},
        {ERROR_ACCESS_DENIED, CFileException::accessDenied},
        {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
        {ERROR_DISK_FULL, CFileException::diskFull},
        {ERROR_NOT_ENOUGH_MEMORY, CFileException::generic},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFileException::OsErrorToException(c.osError), c.cause) << "OS error " << c.osError;
}

TEST(Rect, PointsOnTheRightAndBottomEdgesAreOutside)
{
    // The left and top edges belong to the rectangle: (10,20) is its first point and (29,39) its
    // last, while x = 30 or y = 40 is already outside.
    const CRect rect(10, 20, 30, 40);
    struct Case
    {
        int x, y;
        BOOL inside;
    } cases[] = {
        {10, 20, TRUE}, {29, 39, TRUE}, {30, 25, FALSE}, {15, 40, FALSE},
        {30, 40, FALSE}, {9, 25, FALSE}, {15, 19, FALSE}, {20, 30, TRUE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rect.PtInRect(CPoint(c.x, c.y)), c.inside) << "(" << c.x << "," << c.y << ")";
        EXPECT_EQ(rect.PtInRect(CPoint(c.x, c.y)), ::PtInRect(&rect, CPoint(c.x, c.y)))
            << "disagrees with the system at (" << c.x << "," << c.y << ")";
    }
    // With left and right both 5, no x can be at least 5 and also below 5.
    EXPECT_FALSE(CRect(5, 5, 5, 10).PtInRect(CPoint(5, 6))) << "an empty rectangle contains nothing";
}

TEST(Rect, ArithmeticKeepsEdgesConsistent)
{
    // Results are computed while the table is built; the lambdas are there for operations that
    // change a rectangle in place. Deflating (10,10,20,20) by 1, 2, 3, 4 moves the sides
    // separately: 10 + 1, 10 + 2, 20 - 3, 20 - 4 gives (11,12,17,16). The disjoint pair touches at
    // x = 10, which is outside the first rectangle, so the intersection is empty.
    struct Case
    {
        const char* what;
        CRect result;
        CRect expected;
    } cases[] = {
        {"size", CRect(CPoint(1, 2), CSize(3, 4)), CRect(1, 2, 4, 6)},
        {"offset", CRect(0, 0, 10, 10) + CPoint(5, -5), CRect(5, -5, 15, 5)},
        {"intersect", CRect(0, 0, 10, 10) & CRect(5, 5, 20, 20), CRect(5, 5, 10, 10)},
        {"disjoint intersect is zero", CRect(0, 0, 10, 10) & CRect(10, 0, 20, 10), CRect(0, 0, 0, 0)},
        {"union", CRect(0, 0, 10, 10) | CRect(5, 5, 20, 20), CRect(0, 0, 20, 20)},
        {"union ignores empty", CRect(0, 0, 10, 10) | CRect(50, 50, 50, 60), CRect(0, 0, 10, 10)},
        {"inflate", [] { CRect r(10, 10, 20, 20); r.InflateRect(2, 3); return r; }(), CRect(8, 7, 22, 23)},
        {"deflate sides", [] { CRect r(10, 10, 20, 20); r.DeflateRect(1, 2, 3, 4); return r; }(), CRect(11, 12, 17, 16)},
        {"normalize", [] { CRect r(20, 30, 10, 5); r.NormalizeRect(); return r; }(), CRect(10, 5, 20, 30)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.result == c.expected) << c.what << ": got " << c.result.left << "," << c.result.top << ","
                                            << c.result.right << "," << c.result.bottom;
    const CRect r(10, 20, 40, 80);
    EXPECT_EQ(r.Width(), 30);
    EXPECT_EQ(r.Height(), 60);
    // The middle of 10 and 40 is 25, and of 20 and 80 is 50.
    EXPECT_TRUE(r.CenterPoint() == CPoint(25, 50));
    EXPECT_TRUE(r.BottomRight() == CPoint(40, 80));
    // The low word 0xFFFE is x and reads as -2; the high word 0x0002 is y.
    EXPECT_TRUE(CPoint((DWORD)0x0002FFFE) == CPoint(-2, 2)) << "packed point coordinates are signed 16-bit";
}

} // namespace
