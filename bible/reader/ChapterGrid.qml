import QtQuick

// The chapters of the chosen book, nine to a row.
NumberGrid {
    property var book
    objectName: "chapterGrid"
    itemName: "chapter"
    title: (book && book.name ? book.name : "") + " — Capítulos"
    count: book && book.chapters ? book.chapters : 0
    columns: 9
}
