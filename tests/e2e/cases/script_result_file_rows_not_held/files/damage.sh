# Writes DE_res.plt from whole.plt: "empty" leaves the data set x with no
# lines, "falls" puts 0.9 in the time data set's line at 0.3, "none" writes
# the header with an interval size of 0 and the headers of the data sets
# without their lines, "blank" puts a blank line after the header of x,
# "spaced" writes x's line at 0.3 with a blank for its comma, "longer" puts a
# row 1.5, 7 after x's last, "whole" copies the file as it is.
case "$1" in
  whole) cp whole.plt DE_res.plt ;;
  empty) awk '/^DataSet:/ { inside = $0 == "DataSet: x" } !inside || /^DataSet:/' whole.plt > DE_res.plt ;;
  falls) awk '/^DataSet:/ { set = $2 } set == "time" && $0 == "0.3, 0.3" { print "0.3, 0.9"; next } { print }' whole.plt > DE_res.plt ;;
  blank) awk '{ print } $0 == "DataSet: x" { print "" }' whole.plt > DE_res.plt ;;
  spaced) awk '/^DataSet:/ { set = $2 } set == "x" && /^0\.3, / { sub(", ", " ") } { print }' whole.plt > DE_res.plt ;;
  longer) awk '/^DataSet:/ && set == "x" { print "1.5, 7" } /^DataSet:/ { set = $2 } { print }' whole.plt > DE_res.plt ;;
  none) sed -e 's/^#IntervalSize=.*/#IntervalSize=0/' -e '/^[0-9]/d' whole.plt > DE_res.plt ;;
esac
