import QtQuick
import Marevo.Shell

// Every screen the router loads. The window hands each page its router when it creates it.
FocusScope {
    required property Router router
}
