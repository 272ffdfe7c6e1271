CLASS Point  // error: not supported here: the statement CLASS
ENDCLASS
