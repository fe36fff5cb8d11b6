# Precompiled headers for the Qt-heavy targets. Most of a translation unit's
# compile time in the widget layers and the test programs is spent reading the
# same Qt, GoogleTest and standard headers again; each target listed here
# reads them once, into its own precompiled header, and every source of the
# target starts from it. Only headers of Qt, GoogleTest and the standard
# library are listed: the project's own headers change too often to be worth
# it, and a source keeps including what it uses (the list only makes it
# cheaper).
#
#   vantrel_precompile(<target> [WIDGETS] [TESTS])
#
# WIDGETS: the target links Qt Widgets (the widget headers are added);
# TESTS: a test program (GoogleTest, GoogleMock and QtTest are added).
# VANTREL_PCH=OFF turns the precompiled headers off for a build, e.g. to
# check that every source still includes what it needs.
set(VANTREL_PCH_CORE
  <algorithm> <atomic> <functional> <map> <memory> <mutex> <string> <thread> <vector>
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QElapsedTimer> <QFile>
  <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QList> <QMap> <QMutex>
  <QObject> <QPointer> <QRegularExpression> <QString> <QStringList> <QThread>
  <QTimer> <QVariant> <QVector>)
set(VANTREL_PCH_WIDGETS
  <QApplication> <QBoxLayout> <QCheckBox> <QComboBox> <QDialog> <QGridLayout>
  <QImage> <QLabel> <QLineEdit> <QMenu> <QMessageBox> <QPainter> <QPushButton>
  <QSpinBox> <QStandardItemModel> <QTableView> <QTreeView> <QWidget>)
set(VANTREL_PCH_TESTS
  <gtest/gtest.h> <gmock/gmock.h> <QSignalSpy> <QTemporaryDir> <QTest>)

function(vantrel_precompile target)
  if(NOT VANTREL_PCH)
    return()
  endif()
  cmake_parse_arguments(ARG "WIDGETS;TESTS" "" "" ${ARGN})
  set(_headers ${VANTREL_PCH_CORE})
  if(ARG_WIDGETS)
    list(APPEND _headers ${VANTREL_PCH_WIDGETS})
  endif()
  if(ARG_TESTS)
    list(APPEND _headers ${VANTREL_PCH_TESTS})
  endif()
  # C++ sources only (a target may hold a C file).
  list(TRANSFORM _headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
  list(TRANSFORM _headers APPEND ">")
  target_precompile_headers(${target} PRIVATE ${_headers})
endfunction()
