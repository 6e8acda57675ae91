/*
 * Builds the JSON text of a display context from fixed values, with no clock or random input, so
 * every call returns the same bytes and runs stay comparable. Small builders make modifiers and
 * products, and the last function gathers them with promotions, recommendations, loyalty and
 * client data into one tree and serialises it. Numbers appear both as JSON numbers and as strings,
 * so a reader of this text has to handle both forms.
 */
#pragma once

// The display context of a busy order, shared by the benchmarks: what every broker message with an order
// carries.

#include "Json.h"

#include <QByteArray>

namespace benchsupport {
// The same amount is written twice on purpose of form: price as the string "25.50", cost as the
// number 25.5.
inline Json modifier(int line, int index)
{
    return {{"name", "Модификатор " + std::to_string(index) + " строки " + std::to_string(line)},
        {"quantity", 1}, {"price", "25.50"}, {"cost", 25.5}};
}

inline Json product(int line, const char* kind)
{
    return {{"name", std::string(kind) + " блюдо №" + std::to_string(line) + " <b>с сыром</b>"},
        {"quantity", line % 4 == 0 ? Json("1.5") : Json(1)},
        {"price", std::to_string(100 + line * 7) + ".90"}, {"cost", std::to_string(100 + line * 7) + ".90"},
        {"modifiers", Json::array({modifier(line, 1), modifier(line, 2)})}};
}

// A 30-line order: two modifiers on every product, a secondary product on every third line, a
// modifier of the line itself on every fifth, a known guest and a full loyalty block.
inline QByteArray thirtyLineOrderContext()
{
    Json items = Json::array();
    // Counting from 1 gives ten lines with a secondary product and six with a modifier of their
    // own: 40 products with two modifiers each, plus six, make 86 modifiers in all.
    for (int line = 1; line <= 30; ++line) {
        Json item = {{"itemType", 1}, {"primary", product(line, "Основное")}};
        if (line % 3 == 0)
            item["secondary"] = product(line, "Половина");
        // The modifiers key is present on every line, as an empty array where there are none,
        // whereas secondary is left out altogether when a line has no second product.
        item["modifiers"] = line % 5 == 0 ? Json::array({modifier(line, 3)}) : Json::array();
        items.push_back(std::move(item));
    }
    Json promotions = Json::array();
    for (int i = 1; i <= 5; ++i)
        promotions.push_back(
            {{"name", "<b>Акция " + std::to_string(i) + "</b> два по цене одного"}, {"tags", {"new", "hot"}},
                {"imageUrl", "https://cdn.example.invalid/promo/" + std::to_string(i) + ".png"}});
    Json recommendations = Json::array();
    for (int i = 1; i <= 4; ++i)
        recommendations.push_back({{"name", "Десерт " + std::to_string(i)}, {"tags", {"sweet"}},
            {"imageUrl", "https://cdn.example.invalid/dish/" + std::to_string(i) + ".png"}, {"price", 250},
            {"weight", 120.5}, {"weightType", "г"}});
    // The three arrays built above are moved into the tree, so they must not be read after this
    // statement.
    const Json context = {
        {"terminalId", "3f0c6a52-8d0e-4a57-9a55-0d1f3b7e2c11"},
        {"greetingText", "Добро пожаловать!"},
        {"roundingRule", "Down"},
        {"greetingPromoImages",
            {"https://cdn.example.invalid/g/1.png", "https://cdn.example.invalid/g/2.png"}},
        {"currentPosScreen", "OrderEditScreen"},
        {"orderOpened", true},
        {"order",
            {{"orderItems", std::move(items)}, {"id", "a1b2c3d4-0000-4000-8000-000000000042"},
                {"number", "42"},
                {"loyalty",
                    {{"recommendations", std::move(recommendations)}, {"promotions", std::move(promotions)},
                        {"anonymousGreetingText", "Здравствуйте!"},
                        {"anonymousLoyaltyText", "Сканируйте код и копите баллы"},
                        {"anonymousQrData", "https://loyalty.example.invalid/join?t=42"},
                        {"clientGreetingMessage", "С возвращением, Анна!"}, {"clientPointsTotal", 1520},
                        {"clientPointsAvailable", 1200}, {"orderPointsSpent", 150.5},
                        {"orderPointsEarned", 87}, {"promotionsApplied", 2}, {"bonusEarnEnabled", true},
                        {"loyaltyEnabled", true}}},
                {"client",
                    {{"name", "Анна"}, {"surname", "Петрова"}, {"phoneNumber", "+79990001122"},
                        {"cardNumber", "7788 0011"},
                        {"imageUrl", "https://cdn.example.invalid/client/anna.jpg"}}},
                {"discountAmount", "120.50"}, {"status", "New"}}},
    };
    // The dump is compact UTF-8, so the Cyrillic text takes two bytes a letter and the byte size
    // exceeds the character count.
    return QByteArray::fromStdString(context.dump());
}

} // namespace benchsupport
