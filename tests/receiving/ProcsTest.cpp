// The receiving entry's procedures that the window tests do not reach whole: the regulated items
// of a report, the transfer and kit codes, and the location's lookups.
#include "ReceivingFixture.h"
#include "server/procs/receiving/ReceivingEntryProcs.h"

namespace {

using namespace receivingtest;

class ProcsTest : public ReceivingTest {};

TEST_F(ProcsTest, RegulatedItemsAreDrugsCarriedAtTheRegulatedLocations)
{
    // 100 is a drug carried at location 19; 101 is carried there too but is no drug.
    exec(QStringLiteral("DELETE FROM tbInvPDEALocation"));
    exec(QStringLiteral("INSERT INTO tbInvPDEALocation (LocationID) VALUES ('19')"));
    insertRow(QStringLiteral("tbInvent"), {{"LocationID", "19"}, {"ItemID", "101"}, {"OnHand", 1}, {"ItemStatus", 0}});
    EXPECT_EQ(PDEARegulatedItems(db(), {QStringLiteral("100"), QStringLiteral("101"), QStringLiteral("0045")}), QStringList{QStringLiteral("100")});
    EXPECT_TRUE(PDEARegulatedItems(db(), {}).isEmpty());
    // The locations are a setting of the database.
    exec(QStringLiteral("DELETE FROM tbInvPDEALocation"));
    EXPECT_TRUE(PDEARegulatedItems(db(), {QStringLiteral("100")}).isEmpty());
    exec(QStringLiteral("INSERT INTO tbInvPDEALocation (LocationID) VALUES ('1')"));
    EXPECT_EQ(PDEARegulatedItems(db(), {QStringLiteral("100")}), QStringList{QStringLiteral("100")});
}

TEST_F(ProcsTest, TransferAndKitCodes)
{
    const auto transfer = sp_Inv_GetTransCode(db(), QStringLiteral("101"), QStringLiteral("1"));
    ASSERT_TRUE(transfer);
    EXPECT_EQ(transfer->text(QStringLiteral("Transcode")), QStringLiteral("102"));
    EXPECT_EQ(transfer->text(QStringLiteral("Item")), QStringLiteral("GAUZE PAD 4X4"));
    EXPECT_FALSE(sp_Inv_GetTransCode(db(), QStringLiteral("101"), QStringLiteral("2")));
    EXPECT_FALSE(sp_Inv_GetTransCode(db(), QStringLiteral("100"), QStringLiteral("1")));
    const auto kit = sp_Inv_KitCode(db(), QStringLiteral("0045"));
    ASSERT_TRUE(kit);
    EXPECT_EQ(kit->text(QStringLiteral("Kit")), QStringLiteral("SUTURE SET"));
    EXPECT_FALSE(sp_Inv_KitCode(db(), QStringLiteral("45")));   // codes are texts: 0045 is not 45
}

TEST_F(ProcsTest, TypesAndTheMultiplePONumber)
{
    struct Case {
        int type;
        bool found, needsPO, ep;
    } cases[] = {{1, true, true, false}, {2, true, true, true}, {3, true, false, false}, {99, false, false, false}};
    for (const Case& c : cases) {
        const auto t = sp_Inv_Get_PUType(db(), c.type);
        ASSERT_EQ(bool(t), c.found) << c.type;
        if (!t) continue;
        EXPECT_EQ(t->flag(QStringLiteral("NeedsPO")), c.needsPO) << c.type;
        EXPECT_EQ(t->flag(QStringLiteral("isEP")), c.ep) << c.type;
    }
    EXPECT_EQ(nextMultiPONumber(db()), 1);
    report(1, {{"MultiPORecNum", 41}});
    report(2, {{"MultiPORecNum", QVariant()}});
    EXPECT_EQ(nextMultiPONumber(db()), 42);
}

} // namespace
