import QtQuick

// The verses of the chapter being read, seven to a row.
NumberGrid {
    objectName: "verseGrid"
    itemName: "verse"
    title: "Versículos"
    columns: 7
}
