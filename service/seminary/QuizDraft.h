#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A quiz drafted from a lesson's own words, without a language model: the same texts always give
// the same questions. Statements (sentences that end in a full stop) are taken from the texts (HTML or
// Markdown, read as plain text); each gets its key word, the longest word that is not a common one, and
// becomes in turn a multiple-choice question (the statement with the word blanked, the word among three
// others of the same texts, alike in capitals and closest in length), a true/false one (the statement as it
// stands, or with the word swapped for another) and a short-answer one (the blanked statement, the word as
// the answer). The statement is each question's explanation. Statements are spread over the whole text when
// there are more than fit.
class QuizDraft
{
public:
    static constexpr int MinQuestions = 3;
    static constexpr int MaxQuestions = 10;
    static constexpr int MinSentenceWords = 6;
    static constexpr int MaxSentenceWords = 60;
    static constexpr int MinKeyLetters = 5;
    static const QString blank;

    struct Question
    {
        // multiple_choice, true_false or short_answer.
        QString type;
        QString question;
        // A multiple-choice question's choices, the answer among them; empty for the others.
        QStringList options;
        // The option's text, "true" / "false", or the expected word.
        QString answer;
        QString explanation;
    };

    // The questions drafted from `texts` in order; fewer than MinQuestions means there is not
    // enough text for a quiz (the list is then empty).
    static QList<Question> generate(const QStringList &texts);

    // A lesson text as plain text: tags and Markdown marks dropped, entities read, one line per
    // block.
    static QString plainText(const QString &text);
    // The statements of a plain text a question can be made from, in order.
    static QStringList sentences(const QString &plain);
};
