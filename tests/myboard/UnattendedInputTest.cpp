#include "widgets/StreamPrompter.h"

#include <gtest/gtest.h>
#include <iostream>
#include <sstream>

using namespace tarnbeck;

namespace {

// Standard input read from a text for as long as it lives.
class InputFrom
{
public:
    explicit InputFrom(const std::string& text) : m_text(text), m_old(std::cin.rdbuf(m_text.rdbuf())) {}
    ~InputFrom() { std::cin.rdbuf(m_old); }
    InputFrom(const InputFrom&) = delete;
    InputFrom& operator=(const InputFrom&) = delete;

private:
    std::istringstream m_text;
    std::streambuf* m_old;
};

// Unattended, the input box takes each line of standard input in turn, and is cancelled when none is left.
TEST(UnattendedInput, EachQuestionTakesTheNextLineAndNoLineIsCancel)
{
    InputFrom input("mohara\n  bob \n");
    StreamPrompter prompter;
    EXPECT_EQ(prompter.askText("Caption", "Prompt", "X"), std::optional<QString>("mohara"));
    EXPECT_EQ(prompter.askText("Caption", "Prompt", "X"), std::optional<QString>("  bob "));
    EXPECT_EQ(prompter.askText("Caption", "Prompt", "X"), std::nullopt);
}

} // namespace
