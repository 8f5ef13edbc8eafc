# Precompiled Qt headers for a build without a compiler cache.
#
# Most of a file's compile time here is spent parsing Qt's headers, again for
# each of some three hundred files. With a compiler cache, rebuilds are cache
# hits and a precompiled header would only defeat the cache (every file
# would then depend on one large binary header), so the default follows
# whether a cache was found; a fresh machine (CI) has none and every build
# there is cold.
#
# Two headers are built once per build tree, one with Qt Core and one with Qt
# Core, Gui and Widgets; every library, program, test and benchmark reuses
# the one that fits what it links. Nothing from Qt Test goes in: its headers
# read each test's own QT_TESTCASE_* definitions. CMake adds -Winvalid-pch,
# an error with -Werror: a header the compiler would refuse fails the build
# instead of silently costing the time it was meant to save.
if(TALLYROLL_CCACHE OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(tally_pch_default OFF)
else()
    set(tally_pch_default ON)
endif()
option(TALLYROLL_PCH "Precompile Qt's headers (default: on when no compiler cache is found)"
    ${tally_pch_default})

set(tally_pch_core_headers
    <QtCore/QByteArray> <QtCore/QDateTime> <QtCore/QDir> <QtCore/QFile> <QtCore/QFileInfo>
    <QtCore/QHash> <QtCore/QList> <QtCore/QLocale> <QtCore/QMap> <QtCore/QObject>
    <QtCore/QPointer> <QtCore/QRegularExpression> <QtCore/QSettings> <QtCore/QString>
    <QtCore/QStringList> <QtCore/QTemporaryDir> <QtCore/QTimer> <QtCore/QVariant>
    <functional> <memory> <optional> <vector>)
set(tally_pch_widgets_headers ${tally_pch_core_headers}
    <QtGui/QIcon> <QtGui/QKeyEvent> <QtGui/QPainter> <QtGui/QPixmap>
    <QtGui/QAction> <QtWidgets/QAbstractItemView> <QtWidgets/QApplication>
    <QtWidgets/QDialog> <QtWidgets/QHeaderView> <QtWidgets/QLabel> <QtWidgets/QLineEdit>
    <QtWidgets/QMenu> <QtWidgets/QMessageBox> <QtWidgets/QPushButton> <QtWidgets/QTreeView>
    <QtWidgets/QWidget>)

# tally_links_widgets(target out): whether the target links Qt Widgets,
# directly or through one of our libraries.
function(tally_links_widgets target out)
    set(todo ${target})
    set(seen "")
    set(found OFF)
    while(todo AND NOT found)
        list(POP_FRONT todo current)
        if(current IN_LIST seen OR NOT TARGET ${current})
            continue()
        endif()
        list(APPEND seen ${current})
        if(current STREQUAL "Qt6::Widgets")
            set(found ON)
            break()
        endif()
        get_target_property(imported ${current} IMPORTED)
        if(imported)
            continue()
        endif()
        get_target_property(type ${current} TYPE)
        set(links "")
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(links ${current} LINK_LIBRARIES)
        endif()
        get_target_property(interface_links ${current} INTERFACE_LINK_LIBRARIES)
        foreach(link IN LISTS links interface_links)
            # $<LINK_ONLY:x> and the like: the name inside.
            string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" link "${link}")
            if(link AND NOT link MATCHES "NOTFOUND$")
                list(APPEND todo ${link})
            endif()
        endforeach()
    endwhile()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# tally_targets_in(dir out): every target defined in a folder and below it.
function(tally_targets_in dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(child IN LISTS children)
        tally_targets_in(${child} below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Called once every target exists: gives each compiled target of ours that
# links the common options the precompiled header that fits it.
function(tally_precompile_qt_headers)
    if(NOT TALLYROLL_PCH)
        return()
    endif()
    file(WRITE ${PROJECT_BINARY_DIR}/pch/pch_anchor.cpp
        "// The precompiled headers' holder; nothing to compile of its own.\n")
    # The flags of the system libraries some targets use (libcanberra's)
    # define _REENTRANT, which the C library's headers read: defined
    # everywhere, one header serves with and without them.
    target_compile_definitions(tallyroll_common INTERFACE _REENTRANT)
    foreach(kind core widgets)
        add_library(tallyroll_pch_${kind} OBJECT ${PROJECT_BINARY_DIR}/pch/pch_anchor.cpp)
        target_link_libraries(tallyroll_pch_${kind} PRIVATE tallyroll_common)
        target_precompile_headers(tallyroll_pch_${kind} PRIVATE ${tally_pch_${kind}_headers})
    endforeach()
    target_link_libraries(tallyroll_pch_core PRIVATE Qt6::Core)
    target_link_libraries(tallyroll_pch_widgets PRIVATE Qt6::Widgets)

    tally_targets_in(${PROJECT_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        if(target MATCHES "^tallyroll_pch_")
            continue()
        endif()
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
            continue()
        endif()
        get_target_property(links ${target} LINK_LIBRARIES)
        if(NOT "tallyroll_common" IN_LIST links)
            continue()
        endif()
        tally_links_widgets(${target} widgets)
        if(widgets)
            target_precompile_headers(${target} REUSE_FROM tallyroll_pch_widgets)
        else()
            target_precompile_headers(${target} REUSE_FROM tallyroll_pch_core)
        endif()
    endforeach()
endfunction()
