/*
 * Pins down how tolerant the envelope decoder is and what the encoder leaves out. Wrong types
 * inside an object fall back to defaults, whereas a frame that is no object is rejected whole.
 */
#include "Envelope.h"

#include <gtest/gtest.h>

TEST(EnvelopeTest, DecodesWithDefaultsForMissingOrMistypedKeys)
{
    struct Row {
        const char* name;
        const char* frame;
        bool ok;
        const char* type;
        qint64 seq;
        int payload_keys;
    };
    // A sequence number sent as the string "7" counts as 0 and is not converted; an array payload
    // becomes an object with no keys.
    const Row rows[] = {
        {"full", R"({"t":"ack","seq":7,"p":{"ok":true}})", true, "ack", 7, 1},
        {"no seq", R"({"t":"welcome","p":{}})", true, "welcome", 0, 0},
        {"seq as string", R"({"t":"ack","seq":"7","p":{}})", true, "ack", 0, 0},
        {"type as number", R"({"t":5,"p":{"a":1}})", true, "", 0, 1},
        {"payload not object", R"({"t":"x","p":[1,2]})", true, "x", 0, 0},
        {"array frame", R"([1,2,3])", false, "", 0, 0},
        {"not json", "hello", false, "", 0, 0},
        {"empty", "", false, "", 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto e = Envelope::decode(row.frame);
        ASSERT_EQ(e.has_value(), row.ok);
        // A frame rejected as expected has no fields to compare.
        if (!e)
            continue;
        EXPECT_EQ(e->type, row.type);
        EXPECT_EQ(e->seq, row.seq);
        EXPECT_EQ(e->payload.size(), row.payload_keys);
    }
}

TEST(EnvelopeTest, EncodesSeqOnlyWhenPositive)
{
    Envelope hello{"hello", 0, QJsonObject{{"protocol", 1}}};
    EXPECT_FALSE(hello.encode().contains("\"seq\""));
    Envelope cmd{"cmd", 12, QJsonObject{{"type", "pause"}, {"args", QJsonObject{}}}};
    // Encoding and decoding again checks both directions without depending on key order.
    const auto back = Envelope::decode(cmd.encode());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->seq, 12);
    EXPECT_EQ(back->payload.value("type").toString(), "pause");
}
