model Bx Real x = 1;﻿ end Bx;
