       IDENTIFICATION DIVISION.
       PROGRAM-ID. RTSQL.
      * Embedded SQL: a declare section with INCLUDE among the data
      * entries, and every kind of SQL statement in the procedure
      * division, some of them written over several lines.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  WS-FLAG                 PIC X.
           EXEC SQL INCLUDE RTSQLCA END-EXEC.
      * The host variables.
           EXEC SQL
      * a comment inside the block
               BEGIN DECLARE SECTION
           END-EXEC.
       01  H-REC.
           05  H-ID                PIC 9(6).
           05  H-NAME              PIC X(30).
       01  H-IND                   PIC S9(4) COMP.
       01  H-TEXT                  PIC X(200).
       01  H-COUNT                 PIC S9(9) COMP.
           EXEC SQL END DECLARE SECTION END-EXEC
           EXEC SQL DECLARE CUR1 CURSOR WITH HOLD FOR
               SELECT EMP.ID, EMP.NAME, DEPT.NAME
                 FROM (EMP INNER JOIN DEPT ON EMP.DEPT = DEPT.ID)
                WHERE EXISTS (SELECT ID FROM ACTIVE A
                              WHERE A.ID = EMP.ID)
                  AND (EMP.SALARY) > 1000
                ORDER BY 2 DESC, EMP.ID
                FOR READ ONLY
           END-EXEC.
       PROCEDURE DIVISION.
       MAIN-PARA.
           EXEC SQL WHENEVER SQLERROR GO TO :ERR-PARA END-EXEC.
           EXEC SQL WHENEVER SQLWARNING PERFORM WARN-PARA END-EXEC.
           EXEC SQL WHENEVER NOT FOUND CONTINUE END-EXEC.
           EXEC SQL CONNECT TO 'SERVER1' AS 'CONN1' USER 'ADMIN'
           END-EXEC.
           EXEC SQL SET CONNECTION CONN1 END-EXEC.
           EXEC SQL SET TRANSACTION ISOLATION LEVEL READ COMMITTED
           END-EXEC.
           EXEC SQL SET AUTOCOMMIT OFF END-EXEC.
           EXEC SQL
               SELECT NAME, COUNT(*), MAX(DISTINCT SALARY) + 1
                 INTO :H-NAME :H-IND, :H-COUNT INDICATOR :H-IND,
                      :H-REC.H-ID
                 FROM EMP E, DEPT AS D
                WHERE E.ID = :H-ID AND NOT E.NAME LIKE 'A%'
                GROUP BY NAME
               HAVING COUNT(*) > 1
           END-EXEC.
           EXEC SQL INSERT INTO EMP (ID, NAME)
                VALUES (:H-ID, UPPER(:H-NAME) || 'X')
           END-EXEC.
           EXEC SQL INSERT INTO EMP VALUES (1, 'A', NULL) END-EXEC.
           EXEC SQL UPDATE EMP SET NAME = :H-NAME, SALARY = SALARY * 2
                WHERE ID BETWEEN 1 AND 10 OR ID IS NULL
           END-EXEC.
           EXEC SQL UPDATE EMP SET SALARY = 0 WHERE CURRENT OF CUR1
           END-EXEC.
           EXEC SQL DELETE FROM EMP WHERE ID NOT IN (1, 2, 3) END-EXEC.
           EXEC SQL DELETE EMP WHERE CURRENT OF CUR1 END-EXEC.
           EXEC SQL OPEN CUR1 END-EXEC.
           EXEC SQL FETCH NEXT FROM CUR1 INTO :H-ID, :H-NAME END-EXEC.
           EXEC SQL CLOSE CUR1 END-EXEC.
           EXEC SQL PREPARE STMT1 FROM :H-TEXT END-EXEC.
           EXEC SQL DESCRIBE INPUT STMT1 USING SQL DESCRIPTOR 'DIN'
           END-EXEC.
           EXEC SQL DESCRIBE STMT1 USING SQL DESCRIPTOR 'DOUT' END-EXEC.
           EXEC SQL EXECUTE STMT1 USING :H-ID END-EXEC.
           EXEC SQL EXECUTE IMMEDIATE :H-TEXT END-EXEC.
           EXEC SQL DECLARE CUR2 CURSOR FOR STMT1 END-EXEC.
           EXEC SQL DECLARE CUR3 SCROLL CURSOR FOR
               VALUES (1, 2), 3 UNION SELECT A, B FROM T
           END-EXEC.
           EXEC SQL ALLOCATE DESCRIPTOR 'DIN' END-EXEC.
           EXEC SQL GET DESCRIPTOR 'DIN' :H-COUNT = COUNT END-EXEC.
           EXEC SQL GET DESCRIPTOR 'DIN' VALUE 1 :H-NAME = DATA
           END-EXEC.
           EXEC SQL SET DESCRIPTOR 'DIN' VALUE 1 DATA = 'X', LENGTH = 5
           END-EXEC.
           EXEC SQL DEALLOCATE DESCRIPTOR 'DIN' END-EXEC.
           EXEC SQL DEALLOCATE PREPARE STMT1 END-EXEC.
           EXEC SQL DECLARE A.B.T1 TABLE
               (X DECIMAL(5, 2) NOT NULL,
                W VARCHAR(10) NOT NULL WITH DEFAULT,
                D DATE, K INTEGER PRIMARY KEY,
                C CHAR(3) CHECK (C <> 'X'))
           END-EXEC.
           EXEC SQL
               SELECT - 1, -5, -(-SALARY), CAST(ID AS SMALLINT),
                   CASE WHEN ID THEN 'A' WHEN 2 THEN 'B' ELSE 'C' END,
                   CONVERT(CHAR(10), NAME, 101), CONVERT(A, B, C),
                   SUBSTRING(NAME FROM 1 FOR 2),
                   SUBSTRING(NAME, 2, 3), TRIM(LEADING ' ' FROM NAME),
                   POSITION('A' IN NAME), STR(SALARY),
                   STR(SALARY, 10, 2), RAND(), RAND(ID),
                   DATEADD(YEAR, 1, GETDATE()), DATEDIFF(DAY, A, B),
                   DATEPART(WEEKDAY, A),
                   LEFT(NAME, 2) || RIGHT(NAME, 2),
                   LOWER(A), LTRIM(RTRIM(A)), ISNULL(A, 0),
                   REPLACE(A, 'X', 'Y'), STUFF(A, 1, 2, 'Z'),
                   BIT_LENGTH(A), OCTET_LENGTH(A), CHARACTER_LENGTH(A),
                   DAY(D), MONTH(D), YEAR(D), AVG(ALL A), SUM(A),
                   MIN(A), COUNT(DISTINCT A), CURRENT DATE,
                   CURRENT_TIME, CURRENT_TIMESTAMP, USER,
                   SESSION_USER, SYSTEM_USER, 1.5 * (A + B) / 2,
                   "QUOTED", DEFAULT
                 INTO :H-COUNT
                 FROM T1 X
                WHERE (A, B) = (1, 2) AND A NOT BETWEEN 1 AND 2
                  AND A IS NOT NULL AND A NOT LIKE 'Z%' AND B >= 1
                  AND B <= 2 AND B < 3 AND B > 0 AND (A = 1 OR B = 2)
                  AND UNIQUE (SELECT A FROM T2)
                  AND A = (SELECT B FROM T3)
           END-EXEC.
           EXEC SQL DECLARE CUR4 INSENSITIVE SCROLL CURSOR WITH HOLD
               WITH RETURN FOR
               (A NATURAL LEFT OUTER JOIN B) INNER JOIN C USING (K)
               UNION ALL CORRESPONDING BY (X, Y)
               SELECT * FROM T4 INTERSECT TABLE T5
               EXCEPT CORRESPONDING SELECT T6.*, S.T7.* FROM T6
               UNION (D RIGHT OUTER JOIN E ON D.K = E.K)
               UNION (F CROSS JOIN G)
               FOR UPDATE OF A, B OPTIMIZE FOR 10 ROWS
           END-EXEC.
           EXEC SQL FETCH ABSOLUTE 5 CUR4 INTO SQL DESCRIPTOR 'DOUT'
           END-EXEC.
           EXEC SQL FETCH CUR4 END-EXEC.
           EXEC SQL OPEN CUR4 USING SQL DESCRIPTOR 'DIN' END-EXEC.
           EXEC SQL ALLOCATE CUR5 CURSOR FOR STMT1 END-EXEC.
           EXEC SQL SET DESCRIPTOR 'DIN' :H-COUNT = COUNT END-EXEC.
           EXEC SQL EXECUTE STMT1 INTO :H-ID USING SQL DESCRIPTOR 'DIN'
           END-EXEC.
           EXEC SQL SET SCHEMA USER END-EXEC.
           EXEC SQL SET CATALOG 'CAT1' END-EXEC.
           EXEC SQL SET NAMES 'UTF8' END-EXEC.
           EXEC SQL SET SESSION AUTHORIZATION 'ADMIN' END-EXEC.
           EXEC SQL SET CONCURRENCY READ ONLY END-EXEC.
           EXEC SQL SET SCROLLOPTION FAST FORWARD END-EXEC.
           EXEC SQL SET CURSORTYPE CUR_BROWSE END-EXEC.
           EXEC SQL INSERT INTO T DEFAULT VALUES END-EXEC.
           EXEC SQL DELETE END-EXEC.
           EXEC SQL BEGIN TRANSACTION END-EXEC.
           EXEC SQL END TRANSACTION END-EXEC.
           EXEC SQL COMMIT END-EXEC.
           EXEC SQL ROLLBACK TRANSACTION END-EXEC.
           EXEC SQL DISCONNECT CURRENT END-EXEC.
           EXEC SQL END-EXEC.
           STOP RUN.
       ERR-PARA.
           EXIT.
       WARN-PARA.
           EXIT.
